/*
 * Tests the connection classes alone, without the engine: framing of commands, the Global Caché
 * socket, the plain telnet socket and the OpenWebNet socket with its password calculation. Each
 * connection runs on a scripted TCP peer that the test makes accept, refuse, speak or close, and
 * the peer's log of connects, writes and closes is what gets compared. The connections open on
 * demand: a command given too early waits in a single slot until the peer accepts or, for
 * OpenWebNet, until the handshake reaches step 3. Where time or a late password matters, a virtual
 * loop is advanced by hand.
 */
#include "EngineFixture.h"

#include "engine/connections/CommandFraming.h"
#include "engine/connections/OpenPassword.h"

namespace pupitre::test {
namespace {

// A connection class on a scripted TCP connection whose log the test keeps.
template <class Connection>
struct Scripted {
    // The arguments after the transport are passed on to the connection's own constructor.
    template <class... Args>
    explicit Scripted(Args&&... args) {
        auto tcp = std::make_unique<ScriptedTcp>(log);
        // The raw pointer is taken before ownership moves into the connection, and is usable only
        // as long as the connection keeps that transport. One peer serves successive connections,
        // so tests call acceptConnection() on it again after a reconnect.
        peer = tcp.get();
        connection = std::make_unique<Connection>(std::move(tcp), std::forward<Args>(args)...);
    }
    // Shared with the transport, so the test can read what was written without going through the
    // connection.
    std::shared_ptr<ScriptedTcp::Log> log = std::make_shared<ScriptedTcp::Log>();
    ScriptedTcp* peer = nullptr;
    std::unique_ptr<Connection> connection;
};

// Modes "0" to "2" add characters. "3", an empty mode and an unknown one such as "9" all add
// nothing.
TEST(CommandFraming, EndOfLineModes) {
    const std::pair<const char*, const char*> modes[] = {
        {"0", "\r"}, {"1", "\n"}, {"2", "\r\n"}, {"3", ""}, {"", ""}, {"9", ""},
    };
    for (const auto& [mode, chars] : modes) EXPECT_EQ(CommandFraming::endOfLine(mode), chars) << mode;
}

TEST(CommandFraming, IscpFrameBytes) {
    using namespace std::string_literals;
    // The s suffix matters: a plain literal would end at the first zero byte. The data part is
    // "!1", the five letters and one end-of-line character, so its length field holds 8; with two
    // end-of-line characters it holds 9.
    EXPECT_EQ(CommandFraming::iscpFrame("MVLUP", "\r"),
              "ISCP\x00\x00\x00\x10\x00\x00\x00\x08\x01\x00\x00\x00!1MVLUP\r"s);
    EXPECT_EQ(CommandFraming::iscpFrame("MVLUP", "\r\n"),
              "ISCP\x00\x00\x00\x10\x00\x00\x00\x09\x01\x00\x00\x00!1MVLUP\r\n"s);
    // A length above 255 needs a second byte, which shows the byte order: 2 + 300 = 302, or 0x12E.
    std::string longCommand(300, 'x');
    std::string frame = CommandFraming::iscpFrame(longCommand, "");
    EXPECT_EQ(frame.substr(8, 4), "\x00\x00\x01\x2E"s); // 302 data bytes, big-endian
    EXPECT_EQ(frame.size(), 16u + 302u);
}

// sendCommande() does not need an open connection: the first command starts the attempt and waits,
// and acceptance writes it.
TEST(Socket4GCConnection, ConnectsOnDemandAndWritesTheLineWhenConnected) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    gc.connection->sendCommande("sendir,1:1,abc");
    EXPECT_EQ(gc.log->events, (std::vector<std::string>{"connect 10.0.0.7:4998"}));
    EXPECT_EQ(gc.connection->pendingCommand(), "sendir,1:1,abc");
    std::vector<std::string> announced;
    // Set before the peer accepts, because the waiting command is announced when it is written.
    // The announced text has no end-of-line characters, unlike the bytes in the log.
    gc.connection->onCommandSent = [&](const telnetEvent& e) { announced.push_back(e.telnetCommand); };
    gc.peer->acceptConnection();
    EXPECT_EQ(gc.log->writes, (std::vector<std::string>{"sendir,1:1,abc\r\n"}));
    EXPECT_EQ(gc.connection->pendingCommand(), "");
    gc.connection->sendCommande("next");
    EXPECT_EQ(gc.log->writes.back(), "next\r\n"); // written at once on the open connection
    EXPECT_EQ(announced, (std::vector<std::string>{"sendir,1:1,abc", "next"}));
}

// There is one waiting slot, not a queue: each later command replaces the one before it, without
// starting another connection.
TEST(Socket4GCConnection, OnlyTheLastCommandGivenWhileConnectingGoesOut) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    gc.connection->sendCommande("one");
    gc.connection->sendCommande("two");
    gc.connection->sendCommande("three");
    EXPECT_EQ(gc.log->events.size(), 1u); // the attempt under way is kept
    gc.peer->acceptConnection();
    EXPECT_EQ(gc.log->writes, (std::vector<std::string>{"three\r\n"}));
}

TEST(Socket4GCConnection, ChangingTheUnitClosesAndTheNextCommandWaitsForTheNewOne) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    gc.connection->sendCommande("a");
    gc.peer->acceptConnection();
    // A different address closes the open connection but does not connect yet; the attempt to the
    // new unit comes with command "b".
    gc.connection->setConnexionProp("10.0.0.8", 4998, "2");
    gc.connection->sendCommande("b");
    EXPECT_EQ(gc.log->events, (std::vector<std::string>{"connect 10.0.0.7:4998", "write a\r\n", "close",
                                                        "connect 10.0.0.8:4998"}));
    gc.peer->acceptConnection();
    EXPECT_EQ(gc.log->writes.back(), "b\r\n");

    gc.connection->setConnexionProp("10.0.0.8", 4998, "0"); // same address: stays open
    gc.connection->sendCommande("c");
    // Mode "0" takes effect on the open connection: the line now ends in a carriage return alone.
    EXPECT_EQ(gc.log->events.back(), "write c\r");
}

// The attempt to the first unit is abandoned when the host changes, so the later acceptance
// belongs to the second unit and delivers only its command.
TEST(Socket4GCConnection, ChangingTheUnitWhileConnectingDoesNotDeliverToTheFormerOne) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    gc.connection->sendCommande("for 7");
    gc.connection->setCurHost("10.0.0.8");
    gc.connection->sendCommande("for 8");
    EXPECT_EQ(gc.log->events,
              (std::vector<std::string>{"connect 10.0.0.7:4998", "close", "connect 10.0.0.8:4998"}));
    gc.peer->acceptConnection();
    EXPECT_EQ(gc.log->writes, (std::vector<std::string>{"for 8\r\n"}));
}

// An empty host or port 0 is enough to prevent an attempt. The command stays in the slot and is
// not dropped.
TEST(Socket4GCConnection, NoAddressNoAttemptAndTheCommandWaits) {
    Scripted<Socket4GC> noHost("", 4998, "2");
    noHost.connection->sendCommande("x");
    Scripted<Socket4GC> noPort("10.0.0.7", 0, "2");
    noPort.connection->sendCommande("y");
    EXPECT_TRUE(noHost.log->events.empty());
    EXPECT_TRUE(noPort.log->events.empty());
    EXPECT_EQ(noHost.connection->pendingCommand(), "x");
}

TEST(Socket4GCConnection, ARefusedConnectionEndsTheCommandAndTheNextTriesAgain) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    std::vector<std::string> failures;
    gc.connection->onFailure = [&](const std::string& why) { failures.push_back(why); };
    gc.connection->sendCommande("lost");
    // The refusal empties the slot, so "lost" is not written when the next attempt succeeds. The
    // failure text carries the address, the reason and the command.
    gc.peer->refuseConnection();
    EXPECT_EQ(gc.connection->pendingCommand(), "");
    EXPECT_EQ(failures,
              (std::vector<std::string>{"connection to 10.0.0.7:4998 failed: connection refused; not sent: lost"}));
    gc.connection->sendCommande("again");
    gc.peer->acceptConnection();
    gc.peer->peerCloses();
    gc.connection->sendCommande("after close");
    gc.peer->acceptConnection();
    EXPECT_EQ(gc.log->writes, (std::vector<std::string>{"again\r\n", "after close\r\n"}));
    // One attempt was refused, one was accepted and then closed by the peer, and one followed that
    // close.
    EXPECT_EQ(std::count(gc.log->events.begin(), gc.log->events.end(), "connect 10.0.0.7:4998"), 3);
}

TEST(Socket4GCConnection, WriteFailureDropsTheCommand) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    gc.connection->sendCommande("a");
    gc.peer->acceptConnection();
    // The connection still counts as open when the write fails. The command must not stay in the
    // slot, or it could go out later as a stale one.
    gc.log->failWrites = true;
    gc.connection->sendCommande("b");
    EXPECT_EQ(gc.connection->pendingCommand(), "");
}

TEST(Socket4GCConnection, LearnerHandsOnlyLearnedCodesToTheListener) {
    // The last argument makes this connection a learner. Text is then gathered up to a carriage
    // return, and only "sendir" lines go to the listener; the notices that learning is on or off
    // are left out.
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2", true);
    std::vector<std::string> codes;
    gc.connection->setCurEcouteur([&](const telnetEvent& e) {
        EXPECT_EQ(e.type, "AnyCommand");
        codes.push_back(e.telnetCommand);
    });
    gc.connection->sendCommande("get_IRL");
    gc.peer->acceptConnection();
    gc.peer->receive("IR Learner Enabled\r");
    gc.peer->receive("sendir,1:1,1,38000,1,1,");
    EXPECT_TRUE(codes.empty()); // no CR yet
    gc.peer->receive("341,170\r");
    gc.peer->receive("IR Learner Disabled\r");
    gc.peer->receive("sendir,1:1,2,40000\r");
    // The unit's answer to a code sent before is an answer, not a learned code, even joined.
    std::vector<std::string> answers;
    gc.connection->onAnswer = [&](const std::string& line) { answers.push_back(line); };
    // Two lines arrive in one piece. The first goes to onAnswer, and the line feed left between
    // them must not end up at the front of the learned code.
    gc.peer->receive("completeir,1:1,2\r\nsendir,1:1,3,40000\r");
    // Learned codes keep their carriage return, while answers are passed on without it.
    EXPECT_EQ(codes, (std::vector<std::string>{"sendir,1:1,1,38000,1,1,341,170\r", "sendir,1:1,2,40000\r",
                                               "sendir,1:1,3,40000\r"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"completeir,1:1,2"}));
}

// A learner that sends without end and never a CR holds no more than one code's worth.
TEST(Socket4GCConnection, AnEndlessLearnerTextIsNotKept) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2", true);
    std::vector<std::string> codes;
    gc.connection->setCurEcouteur([&](const telnetEvent& e) { codes.push_back(e.telnetCommand); });
    gc.connection->sendCommande("get_IRL");
    gc.peer->acceptConnection();
    const std::string chunk(4096, '1');
    // About four million characters without a line end.
    for (int i = 0; i < 1000; ++i) gc.peer->receive(chunk);
    // One chunk of overshoot is allowed, since the last piece received may come on top of the
    // limit.
    EXPECT_LE(gc.connection->response().size(), Socket4GC::MaxLearnedText + chunk.size());
    // The carriage return finally completes a line. Whatever is handed over must respect the same
    // bound.
    gc.peer->receive("sendir,1:1,1,38000\r");
    ASSERT_FALSE(codes.empty());
    EXPECT_LE(codes.back().size(), Socket4GC::MaxLearnedText + chunk.size());
}

// Without the learner flag the code listener is not called. Lines may arrive split and may end in
// a carriage return, a line feed or both; the pair does not produce an empty answer in between.
TEST(Socket4GCConnection, AnswersOutsideLearningGoLineByLineToTheAnswerListener) {
    Scripted<Socket4GC> gc("10.0.0.7", 4998, "2");
    bool called = false;
    std::vector<std::string> answers;
    gc.connection->setCurEcouteur([&](const telnetEvent&) { called = true; });
    gc.connection->onAnswer = [&](const std::string& line) { answers.push_back(line); };
    gc.connection->sendCommande("x");
    gc.peer->acceptConnection();
    gc.peer->receive("completeir,1:1,1\r");
    gc.peer->receive("busyIR,1:");
    gc.peer->receive("2,5\r\nERR_1:3,014\n");
    EXPECT_FALSE(called);
    EXPECT_EQ(answers, (std::vector<std::string>{"completeir,1:1,1", "busyIR,1:2,5", "ERR_1:3,014"}));
}

TEST(TelnetConnection, WritesWithItsEndOfLineAndIgnoresAnswers) {
    Scripted<telnetSocket> eth;
    eth.connection->setConnexionProp("10.0.0.30", 7000, "1", true);
    eth.connection->sendCommande("PWR");
    eth.peer->acceptConnection();
    eth.peer->receive("OK\r\n");
    eth.connection->sendCommande("VOL");
    EXPECT_EQ(eth.log->writes, (std::vector<std::string>{"PWR\n", "VOL\n"}));
    // The host is the same, so the port alone is enough to close the connection.
    eth.connection->setConnexionProp("10.0.0.30", 7001, "1", false); // another port closes
    EXPECT_EQ(eth.log->events.back(), "close");
}

// Fixture for a gateway that speaks first. The handshake counts 1 while the greeting is awaited, 2
// once "*99*0##" has asked for the command channel, and 3 when the channel is open.
class OpenWebNet : public ::testing::Test {
protected:
    OpenWebNet() {
        own.connection->curHost = "10.0.0.13";
        own.connection->curPort = 20000;
    }
    // Gives the command and keeps what became of it.
    void send(const std::string& command) {
        // Each outcome is recorded, so a test can check both what was reported and that it was
        // reported once.
        own.connection->sendCommande(command, [this](const ownSocket::Delivery& d) { deliveries.push_back(d); });
    }
    // The password comes from the protected store, on a later turn of the loop.
    void setPassword(std::optional<std::string> password) {
        own.connection->passwordSource = [this, password](auto reply) {
            // Counts the reads, to show that an open channel does not ask for the password again.
            ++passwordReads;
            loop.post([reply, password] { reply(password); });
        };
    }
    void greetAndAskForChannel() {
        own.peer->acceptConnection();
        own.peer->receive("*#*1##");
        // A failed assertion in a helper ends only the helper; the calling test goes on.
        ASSERT_EQ(own.log->writes.back(), "*99*0##");
    }

    // Declared before the connection because members are built in this order and the connection's
    // constructor receives the loop.
    VirtualLoop loop;
    Scripted<ownSocket> own{loop};
    std::vector<ownSocket::Delivery> deliveries;
    int passwordReads = 0;
};

TEST_F(OpenWebNet, FirstCommandWaitsForTheSecondAcknowledgement) {
    own.connection->sendCommande("*1*1*11##");
    EXPECT_EQ(own.log->events, (std::vector<std::string>{"connect 10.0.0.13:20000"}));
    own.peer->acceptConnection();
    EXPECT_TRUE(own.log->writes.empty()); // the gateway speaks first
    // The single slot applies during the handshake too: only this later command is written once
    // the channel opens.
    own.connection->sendCommande("*1*0*11##"); // replaces the waiting one
    own.peer->receive("*#*1##");
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##"}));
    EXPECT_EQ(own.connection->handshakeStep(), 2);
    own.peer->receive("*#*1##");
    EXPECT_EQ(own.connection->handshakeStep(), 3);
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##", "*1*0*11##"}));
    // At step 3 a command goes straight out, with no further acknowledgement.
    own.connection->sendCommande("*1*1*12##");
    EXPECT_EQ(own.log->writes.back(), "*1*1*12##");
}

// The acknowledgement counts only when it arrives in one piece; the two halves leave the handshake
// at step 1 with nothing written.
TEST_F(OpenWebNet, SplitGreetingDoesNotAdvance) {
    own.connection->sendCommande("*1*1*11##");
    own.peer->acceptConnection();
    own.peer->receive("*#*1");
    own.peer->receive("##");
    EXPECT_EQ(own.connection->handshakeStep(), 1);
    EXPECT_TRUE(own.log->writes.empty());
}

// No password was exchanged, so the refusal concerns the channel itself. The sender is told at
// once, yet the command keeps its slot, unlike in the cases that close the connection.
TEST_F(OpenWebNet, RefusalLeavesTheCommandWaiting) {
    send("*1*1*11##");
    own.peer->acceptConnection();
    own.peer->receive("*#*1##");
    own.peer->receive("*#*0##");
    EXPECT_EQ(own.connection->handshakeStep(), 2);
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##"}));
    EXPECT_EQ(own.connection->pendingCommand(), "*1*1*11##");
    // Its step need not wait for the deadline: the refusal is known.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].failure, "the gateway refused the command channel");
}

TEST_F(OpenWebNet, AfterTheGatewayClosesTheHandshakeStartsAgain) {
    own.connection->sendCommande("a");
    own.peer->acceptConnection();
    own.peer->receive("*#*1##");
    own.peer->receive("*#*1##");
    own.peer->peerCloses();
    own.connection->curHost = "10.0.0.14"; // applies to the next connection
    own.connection->sendCommande("b");
    // The step falls back to 1 with the new connection, so the channel is requested again before
    // "b" is written.
    EXPECT_EQ(own.connection->handshakeStep(), 1);
    EXPECT_EQ(own.log->events.back(), "connect 10.0.0.14:20000");
    own.peer->acceptConnection();
    own.peer->receive("*#*1##");
    own.peer->receive("*#*1##");
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##", "a", "*99*0##", "b"}));
}

// Unlike the Global Caché socket, changing the host here does not close an open channel. The end
// of line, in contrast, applies to the very next command.
TEST_F(OpenWebNet, ChangingTheAddressKeepsAnOpenChannel) {
    own.connection->sendCommande("a");
    own.peer->acceptConnection();
    own.peer->receive("*#*1##");
    own.peer->receive("*#*1##");
    own.connection->curHost = "10.0.0.99";
    own.connection->curCR = "\n";
    own.connection->sendCommande("b");
    EXPECT_EQ(own.log->writes.back(), "b\n");
    EXPECT_EQ(std::count(own.log->events.begin(), own.log->events.end(), "close"), 0);
}

TEST(OpenPassword, CodesOfTheGatewayPassword12345) {
    const std::pair<const char*, const char*> pairs[] = {
        {"603356072", "25280520"},
        {"410501656", "119537670"},
        {"630292165", "4269684735"},
        {"523781130", "537331200"},
    };
    for (const auto& [nonce, code] : pairs) EXPECT_EQ(OpenPassword::answer("12345", nonce), code) << nonce;
    // Leading zeros of a nonce keep the value at 0 until the first other digit.
    EXPECT_EQ(OpenPassword::answer("12345", "0"), "0");
    EXPECT_EQ(OpenPassword::answer("12345", "00603356072"), "25280520");
}

TEST(OpenPassword, OnlyNumericPasswordsAndNonceFrames) {
    // Besides text, signs and blanks, a number of 2^32 or more is refused; 4294967295, one less,
    // is the largest accepted.
    for (const char* password : {"", "12a45", "-1", "4294967296", " 12345"})
        EXPECT_FALSE(OpenPassword::answer(password, "603356072")) << password;
    EXPECT_TRUE(OpenPassword::answer("4294967295", "603356072"));
    EXPECT_EQ(OpenPassword::nonceOf("*#603356072##"), "603356072");
    // Near misses: acknowledgements, frames with a second field or no digits, and digits whose
    // opening or closing marks are missing or incomplete.
    for (const char* frame : {"*#*1##", "*#*0##", "*#12*34##", "*###", "603356072", "*98*2##", "*#603356072#"})
        EXPECT_FALSE(OpenPassword::nonceOf(frame)) << frame;
}

TEST_F(OpenWebNet, NonceIsAnsweredWithTheCodeThenTheCommandGoesOut) {
    setPassword("12345");
    send("*1*1*11##");
    greetAndAskForChannel();
    own.peer->receive("*#603356072##");
    // The nonce alone causes no write: only "*99*0##" is in the log until the loop delivers the
    // password.
    EXPECT_EQ(own.log->writes.size(), 1u); // the password is read first
    loop.runPending();
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##", "*#25280520##"}));
    // Sending the code is not yet delivery of the command; that is reported when the gateway has
    // accepted and the command is written.
    EXPECT_TRUE(deliveries.empty());
    own.peer->receive("*#*1##");
    EXPECT_EQ(own.connection->handshakeStep(), 3);
    EXPECT_EQ(own.log->writes.back(), "*1*1*11##");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].written);
    // The open channel takes the next command at once; the password is not read again.
    send("*1*0*11##");
    EXPECT_EQ(own.log->writes.back(), "*1*0*11##");
    EXPECT_EQ(passwordReads, 1);
    // Twice the handshake deadline passes, so a deadline timer still running after the channel
    // opened would show up here as a close.
    loop.advance(own.connection->handshakeDeadlineMs * 2);
    EXPECT_EQ(std::count(own.log->events.begin(), own.log->events.end(), "close"), 0);
}

// One way in which a gateway exchange ends without a channel. The strings are compared exactly, in
// the order spoken.
struct LetGoCase {
    const char* name;
    std::optional<std::string> password;
    std::vector<std::string> gatewaySays; // after the greeting
    std::vector<std::string> panelWrites; // after "*99*0##"
    const char* failure;
};

class OpenWebNetLetGo : public OpenWebNet, public ::testing::WithParamInterface<LetGoCase> {};

// Gateways that will not open the channel end the command at once, with the reason and never
// the password; the connection is closed and the command dropped, so the next one starts afresh.
TEST_P(OpenWebNetLetGo, EndsTheCommandAndClosesWithoutThePassword) {
    const LetGoCase& c = GetParam();
    setPassword(c.password);
    send("*1*1*11##");
    greetAndAskForChannel();
    for (const std::string& frame : c.gatewaySays) {
        own.peer->receive(frame);
        // Run after each frame, so that the password has been read and the code written before the
        // gateway's next frame arrives.
        loop.runPending();
    }
    // Skips the first write, the channel request, which greetAndAskForChannel() has already
    // checked.
    std::vector<std::string> written(own.log->writes.begin() + 1, own.log->writes.end());
    EXPECT_EQ(written, c.panelWrites);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].written);
    EXPECT_EQ(deliveries[0].failure, c.failure);
    if (c.password) {
        EXPECT_EQ(deliveries[0].failure.find(*c.password), std::string::npos);
    }
    EXPECT_EQ(own.log->events.back(), "close");
    EXPECT_EQ(own.connection->pendingCommand(), "");

    send("*1*0*11##");
    EXPECT_EQ(own.log->events.back(), "connect 10.0.0.13:20000");
    EXPECT_EQ(own.connection->handshakeStep(), 1);
}

// A wrong but numeric password still produces a code, and only the gateway's "*#*0##" ends the
// attempt. In the other cases the panel gives up by itself and writes nothing after the channel
// request.
INSTANTIATE_TEST_SUITE_P(
    Gateways, OpenWebNetLetGo,
    ::testing::Values(
        LetGoCase{"WrongPassword", "54321", {"*#603356072##", "*#*0##"}, {"*#111247368##"},
                  "the gateway refused the password"},
        LetGoCase{"HmacSha256", "12345", {"*98*2##"}, {},
                  "the gateway asks for HMAC authentication (*98*2##), which is not supported"},
        LetGoCase{"HmacSha1", "12345", {"*98*1##"}, {},
                  "the gateway asks for HMAC authentication (*98*1##), which is not supported"},
        LetGoCase{"NoPasswordSet", std::nullopt, {"*#603356072##"}, {},
                  "the gateway asks for a password and none is set"},
        LetGoCase{"PasswordNotANumber", "12a45", {"*#603356072##"}, {},
                  "the gateway password is not a number of the OPEN form"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenWebNet, SilentGatewayIsLetGoAtTheDeadline) {
    send("*1*1*11##");
    own.peer->acceptConnection(); // and never greets
    // One millisecond before the limit nothing may be reported; the next one, the 2000th, ends the
    // wait.
    loop.advance(own.connection->handshakeDeadlineMs - 1);
    EXPECT_TRUE(deliveries.empty());
    loop.advance(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].failure, "no command channel after 2000 ms");
    EXPECT_EQ(own.log->events.back(), "close");
    EXPECT_TRUE(own.log->writes.empty());
}

TEST_F(OpenWebNet, PasswordReadAfterTheConnectionWentIsNotWritten) {
    setPassword("12345");
    send("*1*1*11##");
    greetAndAskForChannel();
    own.peer->receive("*#603356072##");
    // The connection goes while the password is still being read. The late reply must neither
    // write a code nor report the command a second time.
    own.peer->peerCloses();
    loop.runPending();
    EXPECT_EQ(own.log->writes, (std::vector<std::string>{"*99*0##"}));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].failure, "the gateway closed the connection");
    // Nothing is left waiting: the next command connects afresh.
    EXPECT_EQ(own.connection->pendingCommand(), "");
}

// Here a missing address is reported to the sender immediately, whereas the Global Caché socket
// keeps the command waiting.
TEST_F(OpenWebNet, NoAddressNoAttempt) {
    own.connection->curPort = 0;
    send("a");
    EXPECT_TRUE(own.log->events.empty());
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].failure, "no gateway address");
}

} // namespace
} // namespace pupitre::test
