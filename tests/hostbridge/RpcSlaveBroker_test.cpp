// The transport on its own: the slave's broker in a forked process against the test host's
// master in this one, for data streams, the broken preconditions and the stop check.

#include "hostbridge/RpcSlaveBroker.h"

#include "support/TestHostSupport.h"

#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using TestHost::Master;
using TestHost::PadOptions;

namespace {

// A xorshift generator with a fixed start value, so every run and both processes see the same
// bytes. The start must not be zero, since a xorshift state of zero stays zero. Each byte is the
// low eight bits of the next state, so a block that lands at a wrong offset or arrives twice shows
// up in the comparison.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = 2463534242u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

// The master runs in the test process and the slave body in a child, so a failed check in the body
// cannot reach the test directly. Bodies therefore answer with small exit codes, 0 for success and
// a different number for each step that failed, and the rest is read back from the trace and
// stderr files in dir.
class BrokerTest : public ::testing::Test {
protected:
    PadOptions padOptions(std::uint32_t maxDataSize = RpcMsgPad::MaxDataSize)
    {
        PadOptions p;
        p.padPath = dir.padPath();
        p.maxDataSize = maxDataSize;
        return p;
    }
    // The slave side: the broker opened on the pad, the trace and the standard error stream in
    // files; a thrown failure takes the loop's road (report, exit 15).
    std::function<int()> slave(std::function<int()> body)
    {
        // The paths are taken as local strings so that the returned closure copies them and holds
        // no pointer to the fixture.
        const std::string pad = dir.padPath(), trace = dir.tracePath(), err = dir.file("stderr");
        return [=] {
            // 99 is used by no body, so a failed redirection is not mistaken for a failed
            // transport step.
            if (!std::freopen(err.c_str(), "w", stderr))
                return 99;
            // The trace path is set before the broker opens the pad, so that a failure to open it
            // can be traced as well.
            set_rpc_log_files(trace.c_str(), nullptr);
            try {
                RpcSlaveBroker::initBroker(pad.c_str());
                return body();
            } catch (...) {
                // No return follows: the handler ends the process, which the tests see as exit
                // status 15. A failed RPC_ASSERT does not come here, because it aborts instead of
                // throwing.
                slave_exception_handler();
            }
        };
    }
    std::string trace() const { return vftest::readTextFile(dir.tracePath()); }
    std::string slaveStderr() const { return vftest::readTextFile(dir.file("stderr")); }

    vftest::RpcTempDir dir;
};

TEST_F(BrokerTest, StreamsFromTheMasterArriveByteExact)
{
    // One byte, one full block, and one full block plus a byte. The last size is the smallest that
    // needs a second block: block 0 carries 4194304 bytes and block 1 the single byte left.
    for (const std::size_t size : {std::size_t(1), std::size_t(4194304), std::size_t(4194305)}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> data = pattern(size);
        Master m(padOptions());
        // The body may hold data by reference: the child has its own copy of the parent's memory,
        // and data outlives the master.
        m.startChild(slave([size, &data] {
            auto request = makeRecord<HandleMsg>();
            // The request gives the master its turn. When this call returns, the master's reply is
            // already in the pad, and receive_data_block starts from that reply as its first
            // block.
            RpcSlaveBroker::send_message(S2M_LockPIHandle, request);
            std::vector<std::uint8_t> received(size);
            if (!RpcSlaveBroker::receive_data_block(received.data(), size))
                return 2;
            return received == data ? 0 : 3;
        }));
        ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
        ASSERT_EQ(m.code(), S2M_LockPIHandle);
        ASSERT_TRUE(m.sendStream(data.data(), data.size()));
        // The last block is numbered from 0 up; a stream of one full block needs no ClearToSend.
        EXPECT_EQ(m.blockNumber(), size > RpcMsgPad::MaxDataSize ? 1u : 0u);
        EXPECT_EQ(m.payloadSize(), size > RpcMsgPad::MaxDataSize ? 1u : static_cast<std::uint32_t>(size));
        EXPECT_EQ(m.waitExit(), 0);
    }
}

TEST_F(BrokerTest, StreamsFromTheSlaveArriveByteExact)
{
    for (const std::size_t size : {std::size_t(1), std::size_t(4194304), std::size_t(4194305)}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> data = pattern(size);
        Master m(padOptions());
        m.startChild(slave([&data] {
            auto request = makeRecord<HandleMsg>();
            RpcSlaveBroker::send_message(S2M_UnlockPIHandle, request);
            // The slave checks for the go-ahead itself before it streams.
            if (RpcSlaveBroker::message_code() != M2S_StreamReady)
                return 2;
            if (!RpcSlaveBroker::send_data_block(data.data(), data.size()))
                return 3;
            // Each block is a request that waits for a reply, so send_data_block returns only
            // after the last block is answered. That answer is the M2S_Void sent below, once the
            // whole stream has been received.
            return RpcSlaveBroker::message_code() == M2S_Void ? 0 : 4;
        }));
        ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
        ASSERT_EQ(m.code(), S2M_UnlockPIHandle);
        m.send(M2S_StreamReady);
        // This wake-up brings the first data block; receiveStream starts with that block already
        // in the pad.
        ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
        std::vector<std::uint8_t> received;
        ASSERT_TRUE(m.receiveStream(received, size));
        EXPECT_EQ(m.blockNumber(), size > RpcMsgPad::MaxDataSize ? 1u : 0u);
        m.send(M2S_Void);
        EXPECT_EQ(m.waitExit(), 0);
        EXPECT_TRUE(received == data);
    }
}

// A pad smaller than the protocol's block: the slave's stream is cut at the capacity the host
// gave, every block full but the last.
TEST_F(BrokerTest, TheSlavesStreamIsCutAtThePadsCapacity)
{
    struct Case {
        std::uint32_t capacity;
        std::size_t size;
    };
    // 100 bytes through a pad of 24 make four full blocks and one of 4. 25 through 25 fit one
    // block exactly, with no empty block after it. 4096 through 800 make five full blocks and one
    // of 96, and 12289 through 4095 make three and one of 4.
    for (const Case& c : {Case{24, 100}, Case{25, 25}, Case{800, 4096}, Case{4095, 12289}}) {
        SCOPED_TRACE(c.capacity);
        const std::vector<std::uint8_t> data = pattern(c.size);
        Master m(padOptions(c.capacity));
        m.startChild(slave([&data] {
            auto request = makeRecord<HandleMsg>();
            RpcSlaveBroker::send_message(S2M_UnlockPIHandle, request);
            if (!RpcSlaveBroker::send_data_block(data.data(), data.size()))
                return 3;
            return RpcSlaveBroker::message_code() == M2S_Void ? 0 : 4;
        }));
        ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
        m.send(M2S_StreamReady);
        ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
        std::vector<std::uint8_t> received(c.size);
        std::vector<std::size_t> blocks;
        ASSERT_TRUE(
            m.receiveStreamInto(c.size, [&](const std::uint8_t* from, std::size_t offset, std::size_t n) {
                std::memcpy(received.data() + offset, from, n);
                blocks.push_back(n);
            }));
        m.send(M2S_Void);
        EXPECT_EQ(m.waitExit(), 0) << slaveStderr();
        EXPECT_TRUE(received == data);
        // The division rounds up: for 100 bytes and a capacity of 24, (100 + 23) / 24 is 5 blocks.
        ASSERT_EQ(blocks.size(), (c.size + c.capacity - 1) / c.capacity);
        // The last block is left out because it may be shorter; its size follows from the block
        // count and the total.
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i], c.capacity);
    }
}

// A record the host's pad cannot hold is the host's doing: a reported failure, no assertion.
TEST_F(BrokerTest, ARecordLargerThanThePadIsAReportedFailure)
{
    // One byte less than the record needs, the largest capacity that must still be refused.
    Master m(padOptions(sizeof(HandleMsg) - 1));
    m.startChild(slave([] {
        auto request = makeRecord<HandleMsg>();
        RpcSlaveBroker::send_message(S2M_UnlockPIHandle, request);
        return 0;
    }));
    // 15 is the road of a thrown failure, while an assertion would give 128 + SIGABRT. The body's
    // own 0 would mean that the record had been accepted.
    EXPECT_EQ(m.waitExit(), 15);
    EXPECT_NE(trace().find("message larger than the pad's capacity"), std::string::npos) << trace();
    EXPECT_EQ(trace().find("ASSERTION"), std::string::npos) << trace();
}

TEST_F(BrokerTest, StreamsOfNoBytesTouchNothing)
{
    Master m(padOptions());
    // Puts a known code into the pad without waking anyone, so the child has a settled state to
    // compare with.
    m.write(M2S_Void);
    m.startChild(slave([] {
        RpcMsgPad* const pad = RpcSlaveBroker::pad();
        std::uint8_t byte = 0;
        const std::uint32_t code = pad->message_code, block = pad->block_number;
        // The two directions answer a size of zero differently: receiving reports false, sending
        // reports true. A null buffer with a size above zero is false for both.
        if (RpcSlaveBroker::receive_data_block(&byte, 0))
            return 2;
        if (!RpcSlaveBroker::send_data_block(&byte, 0))
            return 3;
        if (RpcSlaveBroker::receive_data_block(nullptr, 4) || RpcSlaveBroker::send_data_block(nullptr, 4))
            return 4;
        // The code and the block number must be as they were before the calls, and flag_master
        // must still be 0.
        return pad->message_code == code && pad->block_number == block && pad->flag_master == 0 ? 0 : 5;
    }));
    EXPECT_EQ(m.waitExit(), 0);
    EXPECT_EQ(m.waitSlave(100), Master::Wake::Exited) << "nothing was sent";
}

// A master that breaks a precondition: the slave writes the assertion line and aborts at once,
// with no reply and no alert.
struct BrokenBlock {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::uint32_t padCapacity;
    std::size_t expected; // what the slave asks for
    std::uint32_t code, number, size;
    // The text of the failed check as it stands in receive_data_block. The trace is compared with
    // it literally, so a reworded check there needs the same change here.
    const char* condition;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from BrokerTest.
class BrokerPrecondition : public BrokerTest, public ::testing::WithParamInterface<BrokenBlock> {};

TEST_P(BrokerPrecondition, EndsTheSlaveWithTheAssertionLine)
{
    const BrokenBlock& b = GetParam();
    Master m(padOptions(b.padCapacity));
    const std::size_t expected = b.expected;
    m.startChild(slave([expected] {
        auto request = makeRecord<HandleMsg>();
        RpcSlaveBroker::send_message(S2M_LockPIHandle, request);
        std::vector<std::uint8_t> buffer(expected);
        RpcSlaveBroker::receive_data_block(buffer.data(), expected);
        return 0;
    }));
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    const std::vector<std::uint8_t> block(std::min(b.size, b.padCapacity), 0x5a);
    // The number is stored by hand and the slave is woken in a separate step, so the chosen number
    // is in place before the slave looks at the pad.
    padStore(m.pad()->block_number, b.number);
    m.write(b.code, block.data(), b.size);
    m.wakeSlave();
    EXPECT_EQ(m.waitSlave(), Master::Wake::Exited) << "no reply and no disconnection";
    // A child ended by a signal is reported as 128 plus the signal number, as a shell does.
    EXPECT_EQ(m.waitExit(), 128 + SIGABRT);
    const std::string t = trace();
    EXPECT_NE(t.find("ASSERTION FAILED: "), std::string::npos) << t;
    EXPECT_NE(t.find(std::string("receive_data_block: ") + b.condition + "\n"), std::string::npos) << t;
    EXPECT_EQ(slaveStderr().find("RPC Error"), std::string::npos);
}

// Each row breaks one check and satisfies the others, so the condition in the trace is
// unambiguous. BlockAboveTheLimit has a pad 16 bytes larger than the protocol's limit, so the
// capacity check cannot be what fails. BlockAboveThePad asks for 8192 bytes, so its 4097 are still
// within what remains.
const BrokenBlock kBrokenBlocks[] = {
    {"WrongReplyCode", RpcMsgPad::MaxDataSize, 10, M2S_Void, 0, 10, "message_code() == M2S_DataStream"},
    {"EmptyBlock", RpcMsgPad::MaxDataSize, 10, M2S_DataStream, 0, 0, "block_size > 0"},
    {"BlockAboveTheLimit", RpcMsgPad::MaxDataSize + 16, RpcMsgPad::MaxDataSize + 1, M2S_DataStream, 0,
     RpcMsgPad::MaxDataSize + 1, "block_size <= RpcMsgPad::MaxDataSize"},
    {"BlockAboveThePad", 4096, 8192, M2S_DataStream, 0, 4097, "block_size <= pad()->get_max_data_size()"},
    {"WrongBlockNumber", RpcMsgPad::MaxDataSize, 10, M2S_DataStream, 1, 10, "bnum == block_number"},
    {"BlockAboveWhatRemains", RpcMsgPad::MaxDataSize, 10, M2S_DataStream, 0, 11, "block_size <= size"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, BrokerPrecondition, ::testing::ValuesIn(kBrokenBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrokerTest, ASecondBlockOfTheMasterMustFollowClearToSend)
{
    // The second block arrives numbered 0 again: the slave counts its blocks itself.
    Master m(padOptions(4096));
    m.startChild(slave([] {
        auto request = makeRecord<HandleMsg>();
        RpcSlaveBroker::send_message(S2M_LockPIHandle, request);
        std::vector<std::uint8_t> buffer(6000);
        RpcSlaveBroker::receive_data_block(buffer.data(), buffer.size());
        return 0;
    }));
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    const std::vector<std::uint8_t> block(4096, 1);
    m.send(M2S_DataStream, block.data(), 4096);
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    EXPECT_EQ(m.code(), S2M_ClearToSend);
    // 1904 is exactly what remains of 6000 after 4096, so the size checks hold and only the number
    // is wrong: the slave expects 1.
    m.send(M2S_DataStream, block.data(), 1904);
    EXPECT_EQ(m.waitExit(), 128 + SIGABRT);
    EXPECT_NE(trace().find("receive_data_block: bnum == block_number\n"), std::string::npos);
}

TEST_F(BrokerTest, TheSlavesStreamNeedsClearToSendBeforeEachFurtherBlock)
{
    // One byte over a full block forces a second pass, the first one on which the reply is
    // checked.
    const std::vector<std::uint8_t> data = pattern(RpcMsgPad::MaxDataSize + 1);
    Master m(padOptions());
    m.startChild(slave([&data] {
        RpcSlaveBroker::send_data_block(data.data(), data.size());
        return 0;
    }));
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    ASSERT_EQ(m.code(), S2M_DataStream);
    // M2S_Void would be a fitting answer to a last block, but here one byte is still to come and
    // only M2S_ClearToSend lets the slave go on.
    m.send(M2S_Void);
    EXPECT_EQ(m.waitSlave(), Master::Wake::Exited);
    EXPECT_EQ(m.waitExit(), 128 + SIGABRT);
    EXPECT_NE(trace().find("send_data_block: first_pass || message_code() == M2S_ClearToSend\n"),
              std::string::npos)
        << trace();
}

TEST_F(BrokerTest, ARequestAfterStopFailsBeforeWritingAnything)
{
    Master m(padOptions());
    m.startChild(slave([] {
        RpcSlaveBroker::send_message(S2M_TestAbort);
        // The first request returns normally although its answer is M2S_Stop; it is this second
        // one that fails.
        RpcSlaveBroker::send_message(S2M_Progress);
        return 0;
    }));
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    m.send(M2S_Stop);
    // A thrown failure disconnects before the process ends, whereas an aborting slave is seen as
    // Exited.
    EXPECT_EQ(m.waitSlave(), Master::Wake::Disconnected);
    EXPECT_EQ(m.waitExit(), 15);
    // The master's own code is still in the pad, which shows that S2M_Progress was never written.
    EXPECT_EQ(m.code(), M2S_Stop);
    EXPECT_NE(trace().find("send_message: M2S_Stop encountered"), std::string::npos) << trace();
}

TEST_F(BrokerTest, AnInvalidRequestCodeIsABrokenPrecondition)
{
    Master m(padOptions());
    m.startChild(slave([] {
        // A master's code lies outside the range of slave requests. The check comes before
        // anything is handed over, so the master has no request to wait for.
        RpcSlaveBroker::send_message(M2S_Void);
        return 0;
    }));
    EXPECT_EQ(m.waitExit(), 128 + SIGABRT);
    EXPECT_NE(trace().find("send_message: S2M_First < id && id < S2M_Last\n"), std::string::npos);
}

TEST_F(BrokerTest, AWakeUpWithoutAReplyCodeIsASynchronizationError)
{
    // The slave finds its own request code after the wake-up, looks once more after yielding,
    // and still finds no reply.
    Master m(padOptions());
    m.startChild(slave([] {
        RpcSlaveBroker::send_message(S2M_TestAbort);
        return 0;
    }));
    ASSERT_EQ(m.waitSlave(), Master::Wake::Request);
    // Wakes the slave without writing a code, so the pad still holds S2M_TestAbort.
    m.wakeSlave();
    EXPECT_EQ(m.waitExit(), 15);
    const std::string t = trace();
    EXPECT_NE(t.find("master msg 262 [0]\n"), std::string::npos) << t;
    EXPECT_NE(t.find("RpcSlaveBroker: Synchronization error"), std::string::npos);
}

// Only the part after the last separator counts, and slash and backslash both separate, even mixed
// in one path. Pads of the same base name in different folders thus get the same semaphore names.
// The leading slash is the portable form of a POSIX semaphore name.
TEST(RpcProtocol, SemaphoreNamesComeFromThePadsBaseName)
{
    EXPECT_EQ(rpcMasterSemaphoreName("/tmp/abc"), "/abc_m");
    EXPECT_EQ(rpcSlaveSemaphoreName("/tmp/abc"), "/abc_s");
    EXPECT_EQ(rpcMasterSemaphoreName("x\\y\\pad"), "/pad_m");
    EXPECT_EQ(rpcSlaveSemaphoreName("pad"), "/pad_s");
    EXPECT_EQ(rpcSlaveSemaphoreName("/a/b\\c/d"), "/d_s");
}

} // namespace
