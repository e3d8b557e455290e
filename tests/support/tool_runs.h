#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veltrion::testing_support {

// What a command-line tool answered.
struct ToolRun {
    // False when the tool could not be started or did not end in time
    // (then it was killed).
    bool finished = false;
    // The exit code; -1 unless the tool exited normally.
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs `program` (looked up on the PATH) with `arguments` and waits for it.
//
// Tests run tools this way rather than through QProcess: QProcess starts
// its child in the test's own memory (vfork semantics through clone), and
// ThreadSanitizer treats that start as a fork whose child, running in the
// parent's memory, switches off the checks and the synchronisation of the
// thread that started it for the rest of the run. That thread's later
// races then go unreported, and a worker reading what the thread wrote
// before the tool ran is reported as racing although it was handed over.
// posix_spawn keeps the sanitizer's view of the calling thread whole.
inline ToolRun runTool(const QString& program, const QStringList& arguments,
                       std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    ToolRun run;
    std::vector<std::string> texts{program.toStdString()};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return run;
    }

    // Both pipes are read as they fill, so a tool writing much to one of
    // them never blocks on the other.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray* buffers[2] = {&run.standardOutput, &run.standardError};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(pipes, 2, int(left.count()));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char chunk[65536];
            const ssize_t count = read(pipes[i].fd, chunk, sizeof chunk);
            if (count > 0) {
                buffers[i]->append(chunk, count);
            } else if (count == 0 || errno != EINTR) {
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& pipe : pipes)
        if (pipe.fd >= 0) close(pipe.fd);
    if (timedOut || open > 0) kill(pid, SIGKILL);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.finished = !timedOut && open == 0;
    if (run.finished && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace veltrion::testing_support
