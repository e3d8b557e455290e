/*
 * Checks the exact exit request, the test for an approving reply, and the handler table that
 * passes messages on by channel name. The table owes each message one reply, whether the handler
 * is absent, answers twice, throws, drops the reply or keeps it for later.
 */
#include "app/platform_channel.h"

#include <gtest/gtest.h>

namespace veltrion {
namespace {

TEST(PlatformChannel, TheExitRequestIsExactlyItsBytesAndAnExitAnswerIsFoundAnywhereInTheReply) {
    EXPECT_EQ(appExitRequestMessage.size(), 46u);
    EXPECT_EQ(appExitRequestMessage, R"({"method":"System.requestAppExit","args":null})");
    EXPECT_TRUE(replyApprovesAppExit(R"({"response":"exit"})"));
    EXPECT_TRUE(replyApprovesAppExit(R"([{"response":"exit"}])"));
    EXPECT_FALSE(replyApprovesAppExit(R"({"response":"cancel"})"));
    // One space after the colon is enough to refuse: the reply is matched as text and not parsed
    // as JSON.
    EXPECT_FALSE(replyApprovesAppExit(R"({"response": "exit"})"));
    EXPECT_FALSE(replyApprovesAppExit(""));
}

TEST(PlatformChannel, EveryMessageIsAnsweredExactlyOnce) {
    PlatformChannelHandlers handlers;
    QList<QByteArray> replies;
    const auto collect = [&replies](const QByteArray& reply) { replies.append(reply); };

    handlers.deliver(QStringLiteral("none"), "m", collect);  // no handler: answered empty
    handlers.setHandler(QStringLiteral("echo"), [](const QByteArray& message, PlatformChannelHandlers::Reply reply) {
        reply(message);
        reply("twice");  // ignored
    });
    handlers.deliver(QStringLiteral("echo"), "hello", collect);
    handlers.setHandler(QStringLiteral("throws"), [](const QByteArray&, PlatformChannelHandlers::Reply) {
        throw std::runtime_error("broken");
    });
    handlers.deliver(QStringLiteral("throws"), "m", collect);
    handlers.setHandler(QStringLiteral("drops"), [](const QByteArray&, PlatformChannelHandlers::Reply) {});
    handlers.deliver(QStringLiteral("drops"), "m", collect);

    // Declared after the list, so it is destroyed first; the collector behind it writes to that
    // list by reference.
    PlatformChannelHandlers::Reply kept;
    handlers.setHandler(QStringLiteral("later"),
                        [&kept](const QByteArray&, PlatformChannelHandlers::Reply reply) { kept = reply; });
    handlers.deliver(QStringLiteral("later"), "m", collect);
    // Four replies so far, from none, echo, throws and drops. The message to "later" is still open
    // because its reply is being kept.
    EXPECT_EQ(replies, (QList<QByteArray>{"", "hello", "", ""}));
    kept(R"({"response":"exit"})");
    EXPECT_EQ(replies.size(), 5);
    EXPECT_EQ(replies.back(), R"({"response":"exit"})");
}

}  // namespace
}  // namespace veltrion
