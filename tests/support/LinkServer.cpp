/*
 * Runs the link server as a child process and talks to it in lines over two pipes. The constructor
 * starts it and waits for its first line, JSON whose ports the URL methods read from started_.
 * Each later command writes one line and waits for one line back, and bytes read past a newline
 * stay in buffered_ for the next call. The destructor closes the server's input and then waits for
 * it to exit.
 */
#include "LinkServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Long enough for a loaded machine to start Python and make a key; short enough that a server
// that never speaks fails the test rather than hanging it.
constexpr int AnswerMilliseconds = 30000;

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

LinkServer::LinkServer(const Setup& setup) : tlsHost_(setup.tlsHost)
{
    std::string hosts;
    // Joined with commas and no spaces: two hosts a and b become "a,b".
    for (const std::string& host : setup.hosts)
        hosts += (hosts.empty() ? "" : ",") + host;
    std::vector<std::string> arguments = {ORVILANE_PYTHON, ORVILANE_LINK_SERVER,
                                          "--hosts",       hosts,
                                          "--lifetime",    std::to_string(setup.lifetimeSeconds)};
    if (!setup.tlsHost.empty()) {
        arguments.push_back("--tls-host");
        arguments.push_back(setup.tlsHost);
    }
    // Close-on-exec keeps the child from inheriting the parent's ends; dup2 clears the flag on its
    // standard input and output. If the child held a copy of input[1], closing ours would never
    // end its input.
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the server's pipes");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // These pointers lead into the strings of arguments, so they are taken only once that vector
    // is complete; growing it later could move the strings.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The child's ends are closed in the parent by now, so a server that exits shows up as end of
    // file on fromServer_.
    toServer_ = input[1];
    fromServer_ = output[0];
    // posix_spawn returns its error number directly. The destructor will not run after the throw,
    // so the pipes are closed here.
    if (spawned != 0) {
        child_ = -1;
        closeIfOpen(toServer_);
        closeIfOpen(fromServer_);
        throw std::runtime_error("cannot start the link server");
    }
    // Waiting for this line means the ports are known before a URL can be asked for.
    started_ = nlohmann::json::parse(readLine());
}

LinkServer::~LinkServer()
{
    closeIfOpen(toServer_); // the server stops when its input closes
    closeIfOpen(fromServer_);
    if (child_ < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means the child is still running. It gets about five seconds to stop by itself, then is
    // killed and waited for, so that no zombie is left.
    while (::waitpid(child_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string LinkServer::url(const std::string& host, const std::string& path) const
{
    // The path goes in without a leading slash, and a host missing from "ports" makes at() throw.
    return "http://" + host + ":" + std::to_string(started_.at("ports").at(host).get<int>()) + "/" + path;
}

std::string LinkServer::tlsUrl(const std::string& path) const
{
    // Meant for a Setup with a tlsHost; without one the host part would be empty.
    return "https://" + tlsHost_ + ":" + std::to_string(started_.at("tls_port").get<int>()) + "/" + path;
}

std::string LinkServer::closedPortUrl() const
{
    return "http://127.0.0.1:" + std::to_string(started_.at("closed_port").get<int>()) + "/ok";
}

nlohmann::json LinkServer::stats()
{
    return nlohmann::json::parse(command("stats"));
}

void LinkServer::resetStats()
{
    // The answer is not used, but command() has to read it, or the next stats() would take it for
    // its own.
    command("reset");
}

std::string LinkServer::command(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(toServer_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the link server is gone");
    return readLine();
}

std::string LinkServer::readLine()
{
    // Set once for the whole line, so a server sending a byte now and then cannot stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMilliseconds);
    for (;;) {
        // The buffer is searched before polling, because one read may bring two lines; the second
        // would otherwise wait for bytes that have already arrived.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fromServer_, POLLIN, 0};
        // A negative timeout would make poll wait forever, so time already past counts as 0.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        // A signal interrupted the wait; the next round works out the time left again.
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            throw std::runtime_error("the link server did not answer");
        char chunk[4096];
        const ssize_t got = ::read(fromServer_, chunk, sizeof chunk);
        // Zero is end of file: the server closed its output before finishing a line.
        if (got <= 0)
            throw std::runtime_error("the link server ended");
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}
