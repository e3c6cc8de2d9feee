// tdx-accounts STORE_URL show
// tdx-accounts STORE_URL set ID KEY VALUE [KEY VALUE...]
// Prints every stored account's settings (passwords as "(hidden)"), or sets settings of
// one account (and its "Account Id") and saves the store. Passwords go to the desktop's
// secret service; one that could not be kept or read is said on standard error, and the
// exit status is then 1. Reading the store writes nothing.
#include "remote/engine/orvAccountStore.h"
#include "remote/manager/orvDesktopSecrets.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "tdx-accounts: cannot start wxBase\n");
        return 1;
    }
    const bool bShow = argc == 3 && wxString(argv[2]) == "show";
    const bool bSet = argc >= 6 && wxString(argv[2]) == "set" && (argc - 4) % 2 == 0;
    if (!bShow && !bSet) {
        std::fprintf(stderr, "usage: tdx-accounts STORE_URL show\n"
                             "       tdx-accounts STORE_URL set ID KEY VALUE [KEY VALUE...]\n");
        return 2;
    }
    orv::InstallDesktopSecretService();
    const std::unique_ptr<orv::AccountStore> store = orv::CreateAccountStore(wxString::FromUTF8(argv[1]));
    if (!store) {
        std::fprintf(stderr, "tdx-accounts: the store URL needs file://\n");
        return 2;
    }
    orv::AccountMap accounts;
    if (!store->Load(accounts)) {
        std::fprintf(stderr, "tdx-accounts: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto told = [](const orv::AccountStore& s) {
        const wxString problem = s.GetSecretProblem();
        if (!problem.empty())
            std::fprintf(stderr, "tdx-accounts: %s\n", static_cast<const char*>(problem.utf8_str()));
        return problem.empty();
    };
    const bool bRead = told(*store);
    if (bShow) {
        for (const auto& [id, settings] : accounts) {
            std::printf("[%s]\n", static_cast<const char*>(id.utf8_str()));
            for (const auto& [key, value] : settings) {
                const wxString shown = orv::IsSecretKey(key) && !value.empty() ? wxString("(hidden)") : value;
                std::printf("%s=%s\n", static_cast<const char*>(key.utf8_str()),
                            static_cast<const char*>(shown.utf8_str()));
            }
        }
        return bRead ? 0 : 1;
    }
    const wxString id = wxString::FromUTF8(argv[3]);
    orv::Settings& settings = accounts[id];
    settings["Account Id"] = id;
    for (int i = 4; i + 1 < argc; i += 2)
        settings[wxString::FromUTF8(argv[i])] = wxString::FromUTF8(argv[i + 1]);
    // A fresh object per call, as the store is used.
    const std::unique_ptr<orv::AccountStore> saver = orv::CreateAccountStore(wxString::FromUTF8(argv[1]));
    if (!saver->Save(accounts)) {
        std::fprintf(stderr, "tdx-accounts: cannot write %s\n", argv[1]);
        return 1;
    }
    return told(*saver) ? 0 : 1;
}
