/*
 * Checks how EngineWindow closes, with FakeApplication in the place of the application library.
 * With an application set, a close is refused and sends an exit request; the fake stores it, and
 * the test later passes reply bytes back through the stored handler. An approving reply closes the
 * window from the event loop, so the tests run processEvents before looking at the result.
 */
#include "host/engine_window.h"

#include "app/platform_channel.h"
#include "host/host_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace veltrion::host {
namespace {

// The application's side of the channel: records each message and keeps
// its reply for the test to give.
struct FakeApplication {
    // Channel and bytes are copied, so a record does not depend on the sender's buffers. The
    // handler and its context are kept as given and must go back together.
    struct Message {
        std::string channel;
        QByteArray bytes;
        VeltrionReplyHandler reply;
        void* replyContext;
    };
    std::vector<Message> messages;

    static void send(void* context, const char* channel, const uint8_t* bytes, size_t count,
                     VeltrionReplyHandler reply, void* replyContext) {
        static_cast<FakeApplication*>(context)->messages.push_back(
            {channel, QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count)), reply,
             replyContext});
    }
    static void shutdown(void*) {}

    // The interface carries this object's address as its context, and send casts it back. The fake
    // must therefore stay in place while a window uses it; as a fixture member it outlives the
    // windows made in the test bodies.
    VeltrionAppInterface interface() { return {this, &FakeApplication::send, &FakeApplication::shutdown}; }

    void answer(std::size_t index, const QByteArray& reply) {
        // The message stays in the list after its answer, so indexes remain stable and the list's
        // size counts the requests sent so far. An index without a message throws.
        const Message& message = messages.at(index);
        message.reply(message.replyContext, reinterpret_cast<const uint8_t*>(reply.constData()),
                      static_cast<size_t>(reply.size()));
    }
};

class EngineWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<HostPlatform> platform = createHostPlatform();
    FakeApplication application;
};

TEST_F(EngineWindowTest, WithoutAnApplicationCloseClosesAtOnce) {
    EngineWindow window(*platform);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EngineWindowTest, CloseAsksOnceAndOnlyAnExitAnswerCloses) {
    EngineWindow window(*platform);
    window.setApplication(application.interface());
    window.show();

    // Two quick closes: one request of exactly the 46 bytes.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.close());
    ASSERT_EQ(application.messages.size(), 1u);
    EXPECT_EQ(application.messages[0].channel, systemPlatformChannel);
    EXPECT_EQ(application.messages[0].bytes, QByteArrayLiteral(R"({"method":"System.requestAppExit","args":null})"));
    EXPECT_EQ(application.messages[0].bytes.size(), 46);
    EXPECT_TRUE(window.exitRequestPending());
    EXPECT_TRUE(window.isVisible());

    // Cancel, an error answer or no bytes leave the window open; the next
    // close asks again.
    const QByteArray refusals[] = {QByteArrayLiteral(R"({"response":"cancel"})"), QByteArrayLiteral("error"),
                                   QByteArray()};
    // Each pass refuses the newest request and closes again, which sends another. One request
    // before the loop and three from its passes make the four checked below, with index 3 still
    // unanswered.
    for (const QByteArray& refusal : refusals) {
        application.answer(application.messages.size() - 1, refusal);
        // A close queued by mistake would run here and fail the visibility check.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.exitRequestPending());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.close());
    }
    ASSERT_EQ(application.messages.size(), 4u);

    application.answer(3, QByteArrayLiteral(R"([{"response":"exit"}])"));
    // Approval is recorded within the reply call; the closing itself waits for the event loop.
    EXPECT_TRUE(window.exitApproved());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "closed by the queued close";
    EXPECT_EQ(application.messages.size(), 4u) << "no second request";
    // From now on every close goes through.
    window.show();
    EXPECT_TRUE(window.close());
    window.setApplication({});
}

TEST_F(EngineWindowTest, AReplyAfterTheWindowWentDoesNothing) {
    auto window = std::make_unique<EngineWindow>(*platform);
    window->setApplication(application.interface());
    window->show();
    window->close();
    ASSERT_EQ(application.messages.size(), 1u);
    window.reset();
    // The handler runs with a context from a window that is gone. There is no check after it: the
    // test passes when nothing crashes.
    application.answer(0, QByteArrayLiteral(R"({"response":"exit"})"));
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace veltrion::host
