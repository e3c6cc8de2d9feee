/*
 * Checks the password and passphrase caches through their free functions: storing, replacing,
 * removing, clearing and use from several threads at once. The caches outlive a single test, so
 * the fixture empties both before each one. A lookup that finds nothing gives an empty string,
 * which is also how the tests see that an entry is gone.
 */
#include "remote/engine/orvCredentialCache.h"

#include "WxPrint.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class CredentialCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        orv::ClearCachedPasswords();
        orv::ClearCachedPassphrases();
    }
};

TEST_F(CredentialCache, EntriesPerAccount)
{
    orv::SetCachedPassword("A", "one");
    orv::SetCachedPassword("A", "two");
    EXPECT_EQ(orv::GetCachedPassword("A"), "two");
    EXPECT_EQ(orv::GetCachedPassword("B"), "");
    EXPECT_EQ(orv::GetCachedPassphrase("A"), ""); // the caches are apart

    // For passwords the empty id is an ordinary key to set and get, yet the remove wrapper ignores
    // it. For passphrases a set with an empty key leaves nothing to read back.
    orv::SetCachedPassword("", "empty id");
    EXPECT_EQ(orv::GetCachedPassword(""), "empty id");
    orv::RemoveCachedPassword(""); // does nothing
    EXPECT_EQ(orv::GetCachedPassword(""), "empty id");

    orv::SetCachedPassphrase("", "ignored");
    EXPECT_EQ(orv::AccessPassphraseCache("", "", orv::LockedStringMap::OpGet), "");
    orv::SetCachedPassphrase("A", "phrase");

    // After a failed connection both entries go and the next connection asks again.
    orv::RemoveCachedPassphrase("A");
    orv::RemoveCachedPassword("A");
    EXPECT_EQ(orv::GetCachedPassphrase("A"), "");
    EXPECT_EQ(orv::GetCachedPassword("A"), "");

    // Remove with an empty key clears; unknown codes do nothing.
    orv::SetCachedPassword("C", "c");
    EXPECT_EQ(orv::AccessPasswordCache("C", "x", 3), "");
    EXPECT_EQ(orv::AccessPasswordCache("C", "x", 7), "");
    EXPECT_EQ(orv::GetCachedPassword("C"), "c");
    // Clearing also takes the entry of the empty id, which the wrapper above leaves in place.
    orv::AccessPasswordCache("", "", orv::LockedStringMap::OpRemove);
    EXPECT_EQ(orv::GetCachedPassword("C"), "");
    EXPECT_EQ(orv::GetCachedPassword(""), "");
}

TEST_F(CredentialCache, EightThreadsAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 400;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // Each thread has its own account id and writes only its own slot of mismatches, so the
        // test needs no lock and must read back what it just stored. t is captured by value
        // because the loop goes on changing it.
        threads.emplace_back([t, &mismatches] {
            const wxString id = wxString::Format("ACCOUNT-%d", t);
            for (int i = 0; i < kRounds; ++i) {
                const wxString secret = wxString::Format("s%d-%d", t, i);
                orv::SetCachedPassword(id, secret);
                orv::SetCachedPassphrase(id, secret + "p");
                if (orv::GetCachedPassword(id) != secret ||
                    orv::GetCachedPassphrase(id) != secret + "p")
                    ++mismatches[t];
                // Rounds 0, 50 and so on up to 350 remove the password. The last round, 399,
                // doesn't, so the final value is still cached after the joins.
                if (i % 50 == 0)
                    orv::RemoveCachedPassword(id);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << t;
        EXPECT_EQ(orv::GetCachedPassword(wxString::Format("ACCOUNT-%d", t)),
                  wxString::Format("s%d-%d", t, kRounds - 1));
    }
}

} // namespace
