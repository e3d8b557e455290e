/*
 * Passes each message to the handler registered under its channel name and sees to it that the
 * sender gets one answer. The reply is wrapped in a shared object that the handler's callback
 * keeps alive, so a handler may answer at once or later. An unknown channel, an exception or a
 * dropped callback leads to an empty answer.
 */
#include "app/platform_channel.h"

#include <QDebug>

#include <memory>

namespace veltrion {

void PlatformChannelHandlers::setHandler(const QString& channel, Handler handler) {
    // A handler already set for the channel is replaced.
    handlers_.insert(channel, std::move(handler));
}

void PlatformChannelHandlers::removeHandler(const QString& channel) { handlers_.remove(channel); }

namespace {

// Answers once; an answer never given is given empty when the last copy of
// the callback goes.
class OnceReply {
public:
    explicit OnceReply(PlatformChannelHandlers::Reply reply) : reply_(std::move(reply)) {}
    ~OnceReply() { answer({}); }
    OnceReply(const OnceReply&) = delete;
    OnceReply& operator=(const OnceReply&) = delete;

    void answer(const QByteArray& bytes) {
        if (!reply_) return;
        // The member is emptied before the call, so a second answer, even one made from inside the
        // reply, finds nothing to call.
        const PlatformChannelHandlers::Reply reply = std::exchange(reply_, nullptr);
        reply(bytes);
    }

private:
    PlatformChannelHandlers::Reply reply_;
};

}  // namespace

void PlatformChannelHandlers::deliver(const QString& channel, const QByteArray& message, Reply reply) const {
    // Made before the lookup, so the early return is answered too.
    const auto once = std::make_shared<OnceReply>(std::move(reply));
    const auto handler = handlers_.constFind(channel);
    if (handler == handlers_.constEnd()) return;  // answered empty when once goes
    try {
        (*handler)(message, [once](const QByteArray& bytes) { once->answer(bytes); });
    } catch (const std::exception& error) {
        qWarning().noquote() << "Platform channel" << channel << "failed:" << error.what();
        // Does nothing if the handler had already answered before it threw.
        once->answer({});
    } catch (...) {
        qWarning().noquote() << "Platform channel" << channel << "failed";
        once->answer({});
    }
}

}  // namespace veltrion
