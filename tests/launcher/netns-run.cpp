// Runs a command in a network namespace of its own, loopback up, so that test peers and demo
// peers listening on fixed ports (Global Caché units always listen on 4998) never meet those of
// another run on the same machine. Root gets a plain network namespace; anyone else gets one
// inside a user namespace that maps them onto themselves (so the command keeps its user and
// group: servers that refuse root, or run as another account, behave as outside).
//
//   netns-run COMMAND [ARGUMENTS…]   runs it isolated, or as it is when the machine allows no
//                                    namespace (PUPITRE_NETNS=off asks for that too)
//   netns-run --check                exit status 0 when isolation is available; says why not
//
// Unix sockets named by a path (PostgreSQL's socket folder, X11's /tmp/.X11-unix, Wayland's
// runtime folder) stay reachable from inside; abstract unix sockets do not.
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <net/if.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool writeFile(const char* path, const std::string& text) {
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// Into a user namespace where the caller keeps their own user and group ids, with a network
// namespace it owns.
bool unshareAsUser(std::string& why) {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        why = std::string("no user namespace: ") + std::strerror(errno);
        return false;
    }
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n")) {
        why = std::string("cannot map the user into its namespace: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool loopbackUp(std::string& why) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!up) why = std::string("cannot bring loopback up: ") + std::strerror(errno);
    close(fd);
    return up;
}

bool isolate(std::string& why) {
    const char* setting = std::getenv("PUPITRE_NETNS");
    if (setting && (std::strcmp(setting, "off") == 0 || std::strcmp(setting, "0") == 0)) {
        why = "PUPITRE_NETNS=off";
        return false;
    }
    if (unshare(CLONE_NEWNET) != 0) {
        std::string plain = std::strerror(errno);
        if (!unshareAsUser(why)) {
            why = "no network namespace (" + plain + "; " + why + ")";
            return false;
        }
    }
    return loopbackUp(why);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: netns-run COMMAND [ARGUMENTS...] | netns-run --check\n");
        return 2;
    }
    std::string why;
    bool isolated = isolate(why);
    if (std::strcmp(argv[1], "--check") == 0) {
        if (!isolated) std::fprintf(stderr, "%s\n", why.c_str());
        return isolated ? 0 : 1;
    }
    // Once isolation has failed half-way (a namespace without loopback), running on would give
    // a command that cannot reach its own peers: better to say so.
    if (!isolated && why.rfind("cannot bring loopback up", 0) == 0) {
        std::fprintf(stderr, "netns-run: %s\n", why.c_str());
        return 125;
    }
    if (isolated) setenv("PUPITRE_NETNS_ISOLATED", "1", 1);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "netns-run: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
