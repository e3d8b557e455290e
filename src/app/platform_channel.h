#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <string_view>

namespace veltrion {

// The channel on which the program and the application exchange system
// requests such as the request to exit.
inline constexpr std::string_view systemPlatformChannel = "veltrion/system";

// The request to exit, exactly these bytes (no terminating zero).
inline constexpr std::string_view appExitRequestMessage = R"({"method":"System.requestAppExit","args":null})";

// An answer approves the exit exactly when its text contains this.
inline constexpr std::string_view appExitApprovedMarker = R"("response":"exit")";

inline bool replyApprovesAppExit(std::string_view reply) {
    return reply.find(appExitApprovedMarker) != std::string_view::npos;
}

// The application's side of the platform channels: a handler per channel
// name, each answering with reply bytes through the callback it is given.
// A message on a channel without handler is answered with no bytes.
class PlatformChannelHandlers {
public:
    using Reply = std::function<void(const QByteArray&)>;
    using Handler = std::function<void(const QByteArray& message, Reply reply)>;

    void setHandler(const QString& channel, Handler handler);
    void removeHandler(const QString& channel);

    // Every reply is delivered exactly once: a handler that throws or drops
    // its callback answers with no bytes.
    void deliver(const QString& channel, const QByteArray& message, Reply reply) const;

private:
    QHash<QString, Handler> handlers_;
};

}  // namespace veltrion
