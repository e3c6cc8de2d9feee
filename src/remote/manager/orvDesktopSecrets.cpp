#include "remote/manager/orvDesktopSecrets.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>

namespace orv {

namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.tandemix.RemoteAccount",
        SECRET_SCHEMA_NONE,
        {
            {"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

struct ErrorGuard {
    GError* m_pError = nullptr;
    ~ErrorGuard()
    {
        if (m_pError)
            g_error_free(m_pError);
    }
};

// The attribute texts live as long as the call that uses them.
struct Attributes {
    explicit Attributes(const stSecretKey& key)
        : m_store(key.m_strStore.utf8_string()), m_account(key.m_strAccount.utf8_string()),
          m_key(key.m_strKey.utf8_string())
    {
    }
    std::string m_store, m_account, m_key;
};

class DesktopSecretService : public ISecretService {
public:
    bool IsAvailable() override { return HasSessionBus(); }

    bool Store(const stSecretKey& key, const wxString& secret, const wxString& label) override
    {
        if (!HasSessionBus())
            return false;
        const Attributes a(key);
        ErrorGuard error;
        return secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(),
                                          secret.utf8_str(), nullptr, &error.m_pError, "store",
                                          a.m_store.c_str(), "account", a.m_account.c_str(), "key",
                                          a.m_key.c_str(), nullptr) &&
               !error.m_pError;
    }

    bool Lookup(const stSecretKey& key, wxString& secret) override
    {
        secret.clear();
        if (!HasSessionBus())
            return false;
        const Attributes a(key);
        ErrorGuard error;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error.m_pError, "store",
                                                   a.m_store.c_str(), "account",
                                                   a.m_account.c_str(), "key", a.m_key.c_str(),
                                                   nullptr);
        if (!found)
            return false;
        secret = wxString::FromUTF8(found);
        secret_password_free(found);
        return true;
    }

    bool Remove(const stSecretKey& key) override
    {
        if (!HasSessionBus())
            return false;
        const Attributes a(key);
        ErrorGuard error;
        secret_password_clear_sync(Schema(), nullptr, &error.m_pError, "store", a.m_store.c_str(),
                                   "account", a.m_account.c_str(), "key", a.m_key.c_str(), nullptr);
        return !error.m_pError;
    }

    bool List(const wxString& store, std::vector<stSecretKey>& keys) override
    {
        keys.clear();
        if (!HasSessionBus())
            return false;
        const std::string storeText = store.utf8_string();
        ErrorGuard error;
        GList* items = secret_password_search_sync(
            Schema(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL), nullptr, &error.m_pError,
            "store", storeText.c_str(), nullptr);
        if (error.m_pError)
            return false;
        for (GList* it = items; it; it = it->next) {
            GHashTable* attributes =
                secret_retrievable_get_attributes(static_cast<SecretRetrievable*>(it->data));
            if (!attributes)
                continue;
            const auto text = [&](const char* name) {
                const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, name));
                return value ? wxString::FromUTF8(value) : wxString();
            };
            keys.push_back({text("store"), text("account"), text("key")});
            g_hash_table_unref(attributes);
        }
        g_list_free_full(items, g_object_unref);
        return true;
    }
};

} // namespace

std::shared_ptr<ISecretService> MakeDesktopSecretService()
{
    return std::make_shared<DesktopSecretService>();
}

bool InstallDesktopSecretService()
{
    if (!HasSessionBus())
        return false;
    SetSecretService(MakeDesktopSecretService());
    return true;
}

} // namespace orv
