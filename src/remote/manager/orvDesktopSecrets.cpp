/*
 * Keeps the account secrets in the desktop keyring through libsecret's blocking calls. A secret is
 * one item found by three text attributes, while listing goes by the store attribute alone. Each
 * operation first checks for a session bus address, then turns the library's result and error into
 * an answer, with a translated message when it fails. The service object holds no state of its
 * own; what libsecret hands out is released before a method returns.
 */
#include "remote/manager/orvDesktopSecrets.h"

#include <libsecret/secret.h>
#include <wx/intl.h>

#include <cstdlib>
#include <memory>

namespace orv {

namespace {

const SecretSchema* Schema()
{
    // The attribute names must match those passed in the calls below, and the null name ends the
    // list. With no flags set the schema name takes part in matching, so renaming it would leave
    // stored items unfound.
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
    // Reads the variable without trying a connection; unset and empty both count as no bus.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

// Owns the error that a libsecret call may set. It starts as null because GLib requires that of an
// error location; Lookup can pass it to two calls because it returns after an error in the first.
struct ErrorGuard {
    GError* m_pError = nullptr;
    ~ErrorGuard()
    {
        if (m_pError)
            g_error_free(m_pError);
    }
    // The service's own words, or the fallback when it gave none.
    wxString Text(const char* fallback) const
    {
        return m_pError && m_pError->message ? wxString::FromUTF8(m_pError->message)
                                             : wxString(wxGetTranslation(fallback));
    }
};

// These texts stay untranslated here and are looked up when a message is built, in the language
// active then.
constexpr const char* kNoBus = "there is no session bus";
constexpr const char* kLocked = "the keyring is locked";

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
    // The service itself is asked (a session opened with it), not only the bus.
    bool IsAvailable(wxString& reason) override
    {
        if (!HasSessionBus()) {
            reason = wxGetTranslation(kNoBus);
            return false;
        }
        ErrorGuard error;
        SecretService* service =
            secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error.m_pError);
        // A service that comes back together with an error is still a reference to release.
        if (!service || error.m_pError) {
            reason = error.Text(kNoSecretService);
            if (service)
                g_object_unref(service);
            return false;
        }
        g_object_unref(service);
        return true;
    }

    SecretAnswer Store(const stSecretKey& key, const wxString& secret, const wxString& label,
                       wxString& message) override
    {
        if (!HasSessionBus())
            return Fail(message, kNoBus);
        const Attributes a(key);
        ErrorGuard error;
        // The attribute pairs are variadic, so they must be plain C strings and end with a null
        // pointer. Storing under the same attributes updates the existing item instead of adding a
        // second one.
        const gboolean stored = secret_password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(), secret.utf8_str(), nullptr,
            &error.m_pError, "store", a.m_store.c_str(), "account", a.m_account.c_str(), "key",
            a.m_key.c_str(), nullptr);
        if (stored && !error.m_pError)
            return SecretAnswer::Done;
        // A dismissed unlock question leaves no error behind: the keyring stayed locked.
        message = error.Text(kLocked);
        return SecretAnswer::Failed;
    }

    // Searched without unlocking first, so that a secret in a locked keyring is told from
    // one that is not there.
    SecretAnswer Lookup(const stSecretKey& key, wxString& secret, wxString& message) override
    {
        secret.clear();
        if (!HasSessionBus())
            return Fail(message, kNoBus);
        const Attributes a(key);
        ErrorGuard error;
        // Without the flag for all matches the search returns at most one item, so reading the
        // head of the list is enough.
        GList* items = secret_password_search_sync(
            Schema(), SECRET_SEARCH_UNLOCK, nullptr, &error.m_pError, "store", a.m_store.c_str(),
            "account", a.m_account.c_str(), "key", a.m_key.c_str(), nullptr);
        if (error.m_pError) {
            g_list_free_full(items, g_object_unref);
            message = error.Text(kLocked);
            return SecretAnswer::Failed;
        }
        // No error and no item means that the secret does not exist, which callers can tell from a
        // failed call.
        if (!items)
            return SecretAnswer::Missing;
        // An item the keyring keeps locked gives no secret, and says why.
        SecretValue* value = secret_retrievable_retrieve_secret_sync(
            static_cast<SecretRetrievable*>(items->data), nullptr, &error.m_pError);
        g_list_free_full(items, g_object_unref);
        // The text belongs to the value, so it is copied into the string before the value is
        // released. A value that is not plain text gives null here and counts as failed.
        const gchar* text = value ? secret_value_get_text(value) : nullptr;
        SecretAnswer answer = SecretAnswer::Failed;
        if (text && !error.m_pError) {
            secret = wxString::FromUTF8(text);
            answer = SecretAnswer::Done;
        } else {
            message = error.Text(kLocked);
        }
        if (value)
            secret_value_unref(value);
        return answer;
    }

    SecretAnswer Remove(const stSecretKey& key, wxString& message) override
    {
        if (!HasSessionBus())
            return Fail(message, kNoBus);
        const Attributes a(key);
        ErrorGuard error;
        // The returned flag is not used: without an error, removing a secret that does not exist
        // also counts as Done.
        secret_password_clear_sync(Schema(), nullptr, &error.m_pError, "store", a.m_store.c_str(),
                                   "account", a.m_account.c_str(), "key", a.m_key.c_str(), nullptr);
        if (!error.m_pError)
            return SecretAnswer::Done;
        message = error.Text(kLocked);
        return SecretAnswer::Failed;
    }

    SecretAnswer List(const wxString& store, std::vector<stSecretKey>& keys,
                      wxString& message) override
    {
        keys.clear();
        if (!HasSessionBus())
            return Fail(message, kNoBus);
        const std::string storeText = store.utf8_string();
        ErrorGuard error;
        // Asks for neither unlocking nor the secrets themselves: the attributes are enough, so
        // items in a locked keyring are listed without a question.
        GList* items = secret_password_search_sync(
            Schema(), static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL), nullptr, &error.m_pError,
            "store", storeText.c_str(), nullptr);
        if (error.m_pError) {
            g_list_free_full(items, g_object_unref);
            message = error.Text(kLocked);
            return SecretAnswer::Failed;
        }
        for (GList* it = items; it; it = it->next) {
            GHashTable* attributes =
                secret_retrievable_get_attributes(static_cast<SecretRetrievable*>(it->data));
            if (!attributes)
                continue;
            // The table owns its strings, so they are copied before it is released; a missing
            // attribute becomes an empty text.
            const auto text = [&](const char* name) {
                const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, name));
                return value ? wxString::FromUTF8(value) : wxString();
            };
            keys.push_back({text("store"), text("account"), text("key")});
            g_hash_table_unref(attributes);
        }
        g_list_free_full(items, g_object_unref);
        return SecretAnswer::Done;
    }

private:
    static SecretAnswer Fail(wxString& message, const char* reason)
    {
        message = wxGetTranslation(reason);
        return SecretAnswer::Failed;
    }
};

} // namespace

std::shared_ptr<ISecretService> MakeDesktopSecretService()
{
    return std::make_shared<DesktopSecretService>();
}

bool InstallDesktopSecretService()
{
    // Installed also without a bus: its answers then say that there is none.
    SetSecretService(MakeDesktopSecretService());
    return HasSessionBus();
}

} // namespace orv
