// What one delivered event copy costs the sending process on this machine's loopback when the
// sender does nothing but the write: the floor under the bid server's "server CPU per event copy".
// The shape of the bid server's paced sale day without the bid server: a sending process with four
// writing threads and TCP connections on 127.0.0.1 to a receiving process with four reading
// threads (each an epoll set over its share, as the simulator reads); 100 events a second, each
// written once to every follower of its lane (a 250-byte write, the size of one sealed event).
// Loopback runs the receiving side's TCP and the wake-up of its reader in the sender's system
// call, so they count as the sender's, as they do for the bid server under the simulator.
//   bench_loopback-floor               20 lanes of 100 followers, then one lane of 1,000
//   bench_loopback-floor LANES N       LANES lanes of N followers (the bid server benchmarks' shape)
// Each shape runs ZELTO_BENCH_SECONDS (default 10) on the four cores ZELTO_BENCH_CORES names
// (default: the first four this process may use, so that a benchmark that pinned itself keeps
// its cores). Ends with "loopback floor: N us per copy at 20 lanes, M us at one lane" (or
// "loopback floor: N us per copy at LANES lanes of N"). Needs no database.
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kThreads = 4;
constexpr int kCopyBytes = 250;
constexpr int kEventsPerSecond = 100;

void pinToCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const QStringList asked = qEnvironmentVariable("ZELTO_BENCH_CORES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!asked.isEmpty()) {
        // As taskset names them: "4-7", "0,2,4,6".
        for (const QString &item : asked) {
            const QStringList ends = item.trimmed().split(QLatin1Char('-'));
            for (int core = ends.first().toInt(); core <= ends.last().toInt(); ++core)
                CPU_SET(core, &set);
        }
    } else {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < kThreads; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
    }
    sched_setaffinity(0, sizeof set, &set);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The receiving process: reads and drops until its peers close.
[[noreturn]] void receive(const std::vector<int> &fds)
{
    std::vector<std::thread> readers;
    const size_t share = (fds.size() + kThreads - 1) / kThreads;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&fds, t, share] {
            const int poller = epoll_create1(0);
            size_t open = 0;
            for (size_t i = size_t(t) * share; i < fds.size() && i < size_t(t + 1) * share; ++i) {
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.fd = fds[i];
                epoll_ctl(poller, EPOLL_CTL_ADD, fds[i], &event);
                ++open;
            }
            epoll_event events[256];
            char buffer[16384];
            while (open > 0) {
                const int count = epoll_wait(poller, events, 256, -1);
                for (int i = 0; i < count; ++i) {
                    const ssize_t got = ::recv(events[i].data.fd, buffer, sizeof buffer, 0);
                    if (got == 0) {
                        epoll_ctl(poller, EPOLL_CTL_DEL, events[i].data.fd, nullptr);
                        --open;
                    }
                }
            }
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    std::_Exit(0);
}

// Microseconds of the sending process's CPU per copy, for lanes of followers each.
double measure(int lanes, int followers, int seconds)
{
    const int connections = lanes * followers;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 4096) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    // The receiving process makes its own connections, so that neither process holds both ends.
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(listener);
        std::vector<int> clients;
        for (int i = 0; i < connections; ++i) {
            clients.push_back(::socket(AF_INET, SOCK_STREAM, 0));
            if (::connect(clients.back(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                std::perror("connect");
                std::_Exit(1);
            }
        }
        receive(clients);
    }
    std::vector<int> served;
    for (int i = 0; i < connections; ++i) {
        served.push_back(::accept(listener, nullptr, nullptr));
        if (served.back() < 0) {
            std::perror("accept");
            std::exit(1);
        }
        const int on = 1;
        ::setsockopt(served.back(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ::close(listener);

    // Each writing thread owns every fourth follower of a lane and is woken by its eventfd for each event,
    // as the bid server's I/O threads are; lane l's followers are the connections c with c % lanes == l.
    std::atomic<int> lane{-1};
    std::atomic<bool> stop{false};
    std::atomic<long> copies{0};
    std::vector<int> wakes;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        wakes.push_back(eventfd(0, 0));
        writers.emplace_back([&, t] {
            const char copy[kCopyBytes] = {};
            while (true) {
                eventfd_t value = 0;
                eventfd_read(wakes[size_t(t)], &value);
                if (stop)
                    return;
                const int now = lane;
                long sent = 0;
                for (int c = now; c < connections; c += lanes) {
                    if ((c / lanes) % kThreads == t && ::send(served[size_t(c)], copy, sizeof copy, MSG_NOSIGNAL) == kCopyBytes)
                        ++sent;
                }
                copies += sent;
            }
        });
    }
    const double cpuAtStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int events = seconds * kEventsPerSecond;
    for (int e = 0; e < events; ++e) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000LL * e / kEventsPerSecond));
        lane = e % lanes;
        for (int wake : wakes)
            eventfd_write(wake, 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double cpu = cpuSeconds() - cpuAtStart;
    stop = true;
    for (int wake : wakes)
        eventfd_write(wake, 1);
    for (std::thread &writer : writers)
        writer.join();
    for (int fd : served)
        ::close(fd);
    ::waitpid(reader, nullptr, 0);
    return copies > 0 ? cpu * 1e6 / double(copies) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    pinToCores();
    const int asked = qEnvironmentVariableIntValue("ZELTO_BENCH_SECONDS");
    const int seconds = asked > 0 ? asked : 10;
    if (argc == 3) {
        const int lanes = std::atoi(argv[1]);
        const int followers = std::atoi(argv[2]);
        if (lanes < 1 || followers < 1) {
            std::fprintf(stderr, "usage: bench_loopback-floor [LANES FOLLOWERS]\n");
            return 2;
        }
        std::printf("loopback floor: %.1f us per copy at %d lanes of %d\n", measure(lanes, followers, seconds), lanes, followers);
        return 0;
    }
    const double saleDay = measure(20, 100, seconds);
    std::printf("20 lanes of 100 followers: %.1f us of the sender's CPU per copy\n", saleDay);
    const double oneLane = measure(1, 1000, seconds);
    std::printf("one lane of 1000 followers: %.1f us of the sender's CPU per copy\n", oneLane);
    std::printf("loopback floor: %.1f us per copy at 20 lanes, %.1f us at one lane\n", saleDay, oneLane);
    return 0;
}
