#include "Registry.h"
#include "SettingsStore.h"

#include <csignal>
#include <cstdio>
#include <limits>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// For each line on its input, forks a writer that saves the settings over and over until
// it is killed: save n stores Speed n and Position -n, and n is printed once that save
// has finished. The writer's process id is printed as "pid <id>", and when the writer has
// ended, "end <signal that ended it>" follows. Forking from this one small process is far
// quicker than starting a program for each writer.
int main()
{
    // Each process dies with its parent: a writer left behind by a failed test would save
    // into the test's folder forever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t self = getpid();
    char request[16];
    while (std::fgets(request, sizeof request, stdin)) {
        std::fflush(stdout);
        const pid_t writer = fork();
        if (writer < 0)
            return 1;
        if (writer == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != self)
                _exit(1);
            TRegistry registry;
            for (qint32 n = 1; n < std::numeric_limits<qint32>::max(); ++n) {
                SettingsStore::save(registry, n, -n);
                std::printf("%d\n", n);
                std::fflush(stdout);
            }
            _exit(0);
        }
        std::printf("pid %d\n", int(writer));
        std::fflush(stdout);
        int status = 0;
        if (waitpid(writer, &status, 0) != writer)
            return 1;
        std::printf("end %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        std::fflush(stdout);
    }
    return 0;
}
