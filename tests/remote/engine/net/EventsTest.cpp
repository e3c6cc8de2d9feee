// Commands, results and events: result ids, record defaults, the event's shared payload.
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace tdxtest::remote;

// The numbers are written out so that a changed id or command type fails here. Several types share
// a result id: 0, 3, 4, 5 and 21 all give 13002, as do 30 and -1, which lie outside the run from 0
// to 22. A result id alone therefore does not tell the command type.
TEST(NetEvents, ResultIdsOfEveryCommandType)
{
    const std::pair<int, int> rows[] = {
        {0, 13002},  {1, 13013},  {2, 13001},  {3, 13002},  {4, 13002},  {5, 13002},
        {6, 13003},  {7, 13004},  {8, 13005},  {9, 13006},  {10, 13007}, {11, 13008},
        {12, 13012}, {13, 13010}, {14, 13009}, {15, 13011}, {16, 13013}, {17, 13018},
        {18, 13019}, {19, 13020}, {20, 13021}, {21, 13002}, {22, 13025}, {30, 13002},
        {-1, 13002}};
    for (const auto& [type, id] : rows)
        EXPECT_EQ(orv::CommandResultId(type), id) << "type " << type;
    for (int type : {6, 7, 8, 9, 18, 19, 20})
        EXPECT_TRUE(orv::IsTransferCommand(type)) << type;
    for (int type : {1, 10, 16, 17, 22})
        EXPECT_FALSE(orv::IsTransferCommand(type)) << type;
}

TEST(NetEvents, NewRecordsAndDeepCopies)
{
    orv::NetEventData data;
    EXPECT_EQ(data.m_nProbeAnswer, 7);
    EXPECT_EQ(data.m_nChecksumKinds, 0);
    EXPECT_FALSE(data.m_bSuccess);
    orv::NET_THREAD_FILE_COMMAND_PARAMS command;
    // The command starts at -1 where the event data above starts at 0, so the two defaults are not
    // interchangeable.
    EXPECT_EQ(command.m_nChecksumKinds, -1);
    EXPECT_EQ(command.m_nChecksumMode, 0);

    orv::NET_FILE_INFO parent;
    parent.m_strName = "p";
    orv::NET_FILE_INFO child;
    child.m_strName = "c";
    parent.m_children.push_back(child);
    data.m_entries.push_back(parent);
    orv::NetEventData copy(data);
    // Changes the original two levels down, after the copy was made. The copy must still read "c",
    // which fails if copies share their child entries.
    data.m_entries.front().m_children.front().m_strName = "changed";
    ASSERT_EQ(copy.m_entries.size(), 1u);
    EXPECT_EQ(copy.m_entries.front().m_children.front().m_strName, "c");
}

// Counts its living instances in the test's own variable, which must outlive every payload; the
// tests declare it before the sink for that reason.
struct CountedPayload : wxClientData {
    explicit CountedPayload(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedPayload() override { --m_alive; }
    int& m_alive;
};

TEST(NetEvents, PayloadLivesWithTheLastCopyOfTheEvent)
{
    int alive = 0;
    {
        EventSink sink;
        orv::PostNetEvent(&sink, G_NETEVT, orv::IdChecked, new CountedPayload(alive));
        EXPECT_EQ(alive, 1); // held by the queued copy
        // The sink goes with the event still queued: nothing leaks.
    }
    EXPECT_EQ(alive, 0);

    EventSink sink;
    orv::PostNetEvent(&sink, G_LOGEVT, orv::IdLogText, new CountedPayload(alive));
    // The event waits in the queue until the pump runs the sink's handler.
    EXPECT_TRUE(PumpUntil([&] { return sink.m_events.size() == 1; }));
    EXPECT_EQ(alive, 0); // freed once handled

    orv::PostNetEvent(nullptr, G_NETEVT, orv::IdChecked, new CountedPayload(alive));
    // Checked without pumping: the call itself must have freed the payload before it returned.
    EXPECT_EQ(alive, 0); // no owner: nothing posted, nothing kept
}

} // namespace
