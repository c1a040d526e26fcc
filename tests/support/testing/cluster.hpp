// A PostgreSQL cluster of a test's own (scripts/pg-cluster.sh in a temporary folder), for the tests that restart
// the server under a session: the cluster the other tests share, in parallel, stays up. And an environment
// variable set for as long as a test needs it, for the bounds the module reads from the environment.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_fleet {

// Runs a shell command; its standard output, and whether it exited with 0.
inline std::pair<bool, std::string> shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {false, out};
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    const int status = ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return {status == 0, out};
}

class OwnCluster {
public:
    // FROTA_PG_CLUSTER_SCRIPT names scripts/pg-cluster.sh (the test's CMake definition).
    explicit OwnCluster(const std::string& script) : script_(script) {
        char pattern[] = "/tmp/frota-own-cluster-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        dir_ = pattern;
        auto [ok, uri] = shell("bash '" + script_ + "' start '" + dir_ + "' 2>&1");
        if (ok) uri_ = uri;
        else error_ = uri;
    }
    ~OwnCluster() {
        if (dir_.empty()) return;
        shell("bash '" + script_ + "' stop '" + dir_ + "' >/dev/null 2>&1");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    bool running() const { return !uri_.empty(); }
    const std::string& uri() const { return uri_; }
    const std::string& error() const { return error_; }

    // Restarts the server and waits until it takes connections again (at most a minute): "fast" ends every
    // session as an administrator would, "immediate" as a crash does (the server recovers on starting).
    bool restart(const std::string& mode) {
        return shell(asServer() + " \"$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)/pg_ctl\" -D '" + dir_ +
                     "/data' -l '" + dir_ + "/server.log' -m " + mode + " -w -t 60 restart >/dev/null 2>&1")
            .first;
    }

private:
    // The server runs as "postgres" when the tests run as root, as the script starts it.
    static std::string asServer() { return ::geteuid() == 0 ? "runuser -u postgres --" : ""; }

    std::string script_, dir_, uri_, error_;
};

// Sets an environment variable (or unsets it, with nullopt) until the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* was = std::getenv(name_.c_str())) old_ = was;
        if (value) ::setenv(name_.c_str(), value->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace testing_fleet
