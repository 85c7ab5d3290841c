// A session manager of the X Session Management Protocol, as small as a test needs: it
// listens on a local ICE socket, starts the program named on its command line with
// SESSION_MANAGER pointing there, and then does what it reads on its input:
//
//   save 0|1   asks the client to save itself, as a checkpoint (0) or for the end of the
//              session (1), with any interaction allowed
//   die        tells the client the session is over
//
// and prints, a line each, what it sees: "registered", "interact", "save-done 0|1",
// "closed" (the client closed its connection), and once the program has ended "exit <code>"
// or "signal <number>". Interaction is granted at once. It ends when the program has ended.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn client = nullptr;
IceConn clientIce = nullptr;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Bool anyHost(char *)
{
    return True;
}

Status registerClient(SmsConn connection, SmPointer, char *)
{
    char *id = SmsGenerateClientID(connection);
    const Status status = SmsRegisterClientReply(connection, id);
    std::free(id);
    say("registered");
    return status;
}

void interactRequest(SmsConn connection, SmPointer, int)
{
    say("interact");
    SmsInteract(connection);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    say(success ? "save-done 1" : "save-done 0");
}

void closeConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(connection);
    if (clientIce != nullptr)
        IceCloseConnection(clientIce);
    client = nullptr;
    clientIce = nullptr;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn connection, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    client = connection;
    *mask = ~0UL;
    *callbacks = {};
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// A connection that breaks is closed here rather than ending this process, as libICE would.
void ioError(IceConn) {}

void accept(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn connection = IceAcceptConnection(listener, &status);
    if (connection == nullptr)
        return;
    while (IceConnectionStatus(connection) == IceConnectPending)
        IceProcessMessages(connection, nullptr, nullptr);
    if (IceConnectionStatus(connection) == IceConnectAccepted)
        clientIce = connection;
    else
        IceCloseConnection(connection);
}

void command(const std::string &line)
{
    if (client == nullptr)
        return say("no client");
    if (line == "save 0" || line == "save 1")
        SmsSaveYourself(client, SmSaveBoth, line == "save 1", SmInteractStyleAny, False);
    else if (line == "die")
        SmsDie(client);
    else
        say("unknown command");
}

bool readCommands()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    line[std::strcspn(line, "\n")] = '\0';
    command(line);
    return true;
}

void reportEnd(int status)
{
    if (WIFSIGNALED(status))
        std::printf("signal %d\n", WTERMSIG(status));
    else
        std::printf("exit %d\n", WEXITSTATUS(status));
    std::fflush(stdout);
}

} // namespace

// Under the leak checker: libICE keeps its protocols' and connections' memory to the end.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker calls.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libICE.so\n";
}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: session_manager PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL); // a failed test leaves nothing behind
    IceSetIOErrorHandler(ioError);
    char error[256] = "";
    if (!SmsInitialize("Zorvane tests", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char *address = IceComposeNetworkIdList(listenerCount, listeners);
    setenv("SESSION_MANAGER", address, 1);
    std::free(address);

    const pid_t program = fork();
    if (program == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    bool input = true;
    for (;;) {
        std::vector<pollfd> watched;
        watched.reserve(std::size_t(listenerCount) + 2);
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (clientIce != nullptr)
            watched.push_back({IceConnectionNumber(clientIce), POLLIN, 0});
        if (input)
            watched.push_back({STDIN_FILENO, POLLIN, 0});
        poll(watched.data(), watched.size(), 50);

        for (int i = 0; i < listenerCount; ++i) {
            if (watched[std::size_t(i)].revents & POLLIN)
                accept(listeners[i]);
        }
        std::size_t next = std::size_t(listenerCount);
        if (clientIce != nullptr && next < watched.size() && watched[next].fd == IceConnectionNumber(clientIce)) {
            if (watched[next].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (IceProcessMessages(clientIce, nullptr, nullptr) != IceProcessMessagesSuccess && client != nullptr)
                    closeConnection(client, nullptr, 0, nullptr);
            }
            ++next;
        }
        if (input && next < watched.size() && (watched[next].revents & (POLLIN | POLLHUP)))
            input = readCommands();

        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            reportEnd(status);
            IceFreeListenObjs(listenerCount, listeners);
            return 0;
        }
    }
}
