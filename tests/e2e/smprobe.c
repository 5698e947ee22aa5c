/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A small X session manager for the tests, over libSM. It listens on a local ICE socket, prints
 * "SESSION_MANAGER=<address>" and then "ready", accepts every client, and on lines from stdin
 * sends every client one XSMP message:
 *
 *   checkpoint   SaveYourself, shutdown False (a save while the session goes on)
 *   logout       SaveYourself, shutdown True (the session is about to end)
 *   die          Die
 *   cancel       ShutdownCancelled
 *
 * With --mute it accepts every connection and never answers on any: a session manager that hangs.
 *
 * It reports what the clients do, one line each:
 *
 *   registered <clients>          a client registered
 *   save-done <success> <clients> a client answered a SaveYourself
 *   restart-hint <value>          a client set its RestartStyleHint
 *   closed <clients>              a client closed its connection (or went away)
 *   accepted                      (--mute) a client connected, and is left waiting
 */

#define _POSIX_C_SOURCE 200809L

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <stdarg.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Runs one poll loop over stdin, the ICE listeners and the connected clients, with a fixed table
   of client slots as the state they share. acceptClient puts a new connection into a free slot
   before its ICE handshake, newClient later finds that slot by its connection and hands its
   address to libSM, and the callbacks that run inside IceProcessMessages get the slot back from
   it. command walks the same table for a line from stdin, and dropClient empties a slot for reuse.
   It all happens on one thread, so the table needs no lock. */
enum { MaxClients = 64 };

/* A slot is free while ice is NULL. acceptClient sets ice, newClient sets sms and registerClient
   sets registered, in that order; dropClient clears all three. */
typedef struct {
    IceConn ice;
    SmsConn sms;
    int registered;
} Client;

/* Static, so it starts zeroed with all slots free, and a slot's address stays valid for libSM to
   hold. */
static Client clients[MaxClients];
static int nextId = 1;
static int mute = 0;

static int registeredCount(void)
{
    int n = 0;
    for (int i = 0; i < MaxClients; ++i)
        n += clients[i].ice && clients[i].registered;
    return n;
}

static void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    /* stdout is fully buffered on a pipe, so without the flush a waiting test would not see the
       line. */
    fflush(stdout);
}

static Client *clientOf(SmPointer data)
{
    return (Client *)data;
}

static void dropClient(Client *c)
{
    /* Makes a second call harmless: closeConnection may drop the client inside IceProcessMessages,
       and main drops it again on the returned status. */
    if (!c->ice)
        return;
    /* libSM's part goes first, because SmsCleanUp still uses the ICE connection. */
    if (c->sms)
        SmsCleanUp(c->sms);
    /* Without negotiation IceCloseConnection closes at once instead of asking the peer, which may
       be gone. */
    IceSetShutdownNegotiation(c->ice, False);
    IceCloseConnection(c->ice);
    c->ice = NULL;
    c->sms = NULL;
    c->registered = 0;
    /* Counted after the slot is cleared: with two clients registered, the first to leave gives
       "closed 1". */
    say("closed %d", registeredCount());
}

static Status registerClient(SmsConn sms, SmPointer data, char *previousId)
{
    char id[64];
    (void)previousId;
    /* With pid 4321 the first id is 1plinnettest00004321000001; nextId keeps ids distinct within a
       run. */
    snprintf(id, sizeof id, "1plinnettest%08d%06d", (int)getpid(), nextId++);
    /* A client that names a previous id gets a new one all the same. The string is ours to free,
       and free accepts the NULL of a first-time client. */
    free(previousId);
    /* SmsRegisterClientReply keeps its own copy. */
    SmsRegisterClientReply(sms, id);
    clientOf(data)->registered = 1;
    say("registered %d", registeredCount());
    return 1;
}

static void interactRequest(SmsConn sms, SmPointer data, int dialogType)
{
    (void)dialogType;
    (void)data;
    /* No user is here to answer: the client may go on at once. */
    SmsInteract(sms);
}

/* The client's wish to cancel changes nothing here: ShutdownCancelled goes out only on the
   "cancel" line. */
static void interactDone(SmsConn sms, SmPointer data, Bool cancelShutdown)
{
    (void)sms;
    (void)data;
    (void)cancelShutdown;
}

static void saveYourselfRequest(SmsConn sms, SmPointer data, int saveType, Bool shutdown,
    int interactStyle, Bool fast, Bool global)
{
    (void)data;
    (void)global;
    /* Passes the client's own choices back to it alone, whatever it asked for in global. */
    SmsSaveYourself(sms, saveType, shutdown, interactStyle, fast);
}

static void saveYourselfPhase2Request(SmsConn sms, SmPointer data)
{
    (void)data;
    /* Granted at once, without waiting for other clients to finish their first phase. */
    SmsSaveYourselfPhase2(sms);
}

/* Only reports: the next step, such as "die" or "cancel", is left to the test. */
static void saveYourselfDone(SmsConn sms, SmPointer data, Bool success)
{
    (void)sms;
    (void)data;
    say("save-done %d %d", success ? 1 : 0, registeredCount());
}

static void closeConnection(SmsConn sms, SmPointer data, int count, char **reasons)
{
    (void)sms;
    /* The reasons belong to this callback, which must free them even though it does not read them. */
    SmFreeReasons(count, reasons);
    dropClient(clientOf(data));
}

static void setProperties(SmsConn sms, SmPointer data, int count, SmProp **props)
{
    (void)sms;
    (void)data;
    for (int i = 0; i < count; ++i) {
        /* The hint is a single byte, so SmRestartNever prints as "restart-hint 3". The two length
           checks keep a property without a value from being read. */
        if (strcmp(props[i]->name, SmRestartStyleHint) == 0 && props[i]->num_vals > 0
            && props[i]->vals[0].length > 0)
            say("restart-hint %d", ((unsigned char *)props[i]->vals[0].value)[0]);
        SmFreeProperty(props[i]);
    }
    free(props);
}

static void deleteProperties(SmsConn sms, SmPointer data, int count, char **names)
{
    (void)sms;
    (void)data;
    /* No properties are stored, so there is nothing to delete, but the names and their array are
       still ours to free. */
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void getProperties(SmsConn sms, SmPointer data)
{
    (void)data;
    /* An empty reply, so that a client waiting for its properties can go on. */
    SmsReturnProperties(sms, 0, NULL);
}

static Status newClient(SmsConn sms, SmPointer managerData, unsigned long *mask,
    SmsCallbacks *callbacks, char **failureReason)
{
    Client *c = NULL;
    const IceConn ice = SmsGetIceConnection(sms);
    (void)managerData;
    (void)failureReason;
    for (int i = 0; i < MaxClients && !c; ++i) {
        if (clients[i].ice == ice)
            c = &clients[i];
    }
    /* Returning 0 makes libSM refuse the client; it happens when acceptClient has no slot for this
       connection. */
    if (!c)
        return 0;
    c->sms = sms;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    /* A callback set here needs its bit in *mask above, or libSM does not take it. The slot goes
       along as manager_data, which clientOf casts back. */
    callbacks->register_client.callback = registerClient;
    callbacks->register_client.manager_data = c;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_request.manager_data = c;
    callbacks->interact_done.callback = interactDone;
    callbacks->interact_done.manager_data = c;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_request.manager_data = c;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_phase2_request.manager_data = c;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->save_yourself_done.manager_data = c;
    callbacks->close_connection.callback = closeConnection;
    callbacks->close_connection.manager_data = c;
    callbacks->set_properties.callback = setProperties;
    callbacks->set_properties.manager_data = c;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->delete_properties.manager_data = c;
    callbacks->get_properties.callback = getProperties;
    callbacks->get_properties.manager_data = c;
    return 1;
}

/* The clients of a test run under the same user on the same machine: no cookie is needed.
 * libICE frees the name itself. */
static Bool trustLocal(char *hostName)
{
    (void)hostName;
    return True;
}

/* libICE's own handler ends the process when a client goes away. */
static void ignoreIoError(IceConn ice)
{
    (void)ice;
}

static void acceptClient(IceListenObj listener)
{
    IceAcceptStatus accepted;
    IceConn ice = IceAcceptConnection(listener, &accepted);
    if (!ice)
        return;
    Client *c = NULL;
    for (int i = 0; i < MaxClients && !c; ++i) {
        if (!clients[i].ice)
            c = &clients[i];
    }
    if (!c) {
        /* The table is full, as for a 65th client at once: the connection is closed and nothing is
           reported. */
        IceCloseConnection(ice);
        return;
    }
    /* Must be stored before any message is processed, since newClient looks the slot up by this
       connection. */
    c->ice = ice;
    c->sms = NULL;
    c->registered = 0;
    /* The handshake is never processed, so the client stays waiting for its answer while the slot
       holds the connection open. */
    if (mute) {
        say("accepted");
        return;
    }
    IceConnectStatus status;
    /* IceProcessMessages waits for input, so stdin and the other clients wait until this handshake
       ends. */
    while ((status = IceConnectionStatus(ice)) == IceConnectPending) {
        if (IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError) {
            /* Freed here and not through dropClient, which would report "closed" for a client that
               never got in. */
            c->ice = NULL;
            IceCloseConnection(ice);
            return;
        }
    }
    if (status != IceConnectAccepted) {
        c->ice = NULL;
        IceCloseConnection(ice);
    }
}

static void command(const char *line)
{
    for (int i = 0; i < MaxClients; ++i) {
        Client *c = &clients[i];
        /* A client still between connecting and registering gets no message. */
        if (!c->ice || !c->sms || !c->registered)
            continue;
        if (strcmp(line, "checkpoint") == 0)
            SmsSaveYourself(c->sms, SmSaveBoth, False, SmInteractStyleNone, False);
        else if (strcmp(line, "logout") == 0)
            SmsSaveYourself(c->sms, SmSaveBoth, True, SmInteractStyleNone, False);
        else if (strcmp(line, "die") == 0)
            SmsDie(c->sms);
        else if (strcmp(line, "cancel") == 0)
            SmsShutdownCancelled(c->sms);
    }
    /* Printed once per line, also for an unknown word or with no client registered, so it says
       that the line was handled and not that a client got it. */
    say("sent %s", line);
}

int main(int argc, char **argv)
{
    char error[256];
    int listeners = 0;
    IceListenObj *listen = NULL;

    mute = argc > 1 && strcmp(argv[1], "--mute") == 0;
    /* Writing to a client that has gone then fails with an error instead of ending the process. */
    signal(SIGPIPE, SIG_IGN);
    /* As the handler returns, a lost client shows up as IceProcessMessagesIOError, which
       acceptClient and main act on. */
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("plinnet-test", "1", newClient, NULL, trustLocal, sizeof error, error)) {
        fprintf(stderr, "smprobe: %s\n", error);
        return 1;
    }
    if (!IceListenForConnections(&listeners, &listen, sizeof error, error)) {
        fprintf(stderr, "smprobe: %s\n", error);
        return 1;
    }
    char *address = NULL;
    /* Only the local socket: the tests never reach the manager over the network. */
    for (int i = 0; i < listeners; ++i) {
        /* ICE checks the connection and the XSMP protocol set-up separately, so trustLocal is
           given both here and to SmsInitialize. */
        IceSetHostBasedAuthProc(listen[i], trustLocal);
        char *id = IceGetListenConnectionString(listen[i]);
        if (!address && strncmp(id, "local/", 6) == 0)
            address = strdup(id);
        free(id);
    }
    if (!address) {
        fprintf(stderr, "smprobe: no local socket to listen on\n");
        return 1;
    }
    say("SESSION_MANAGER=%s", address);
    free(address);
    say("ready");

    char line[256];
    size_t used = 0;
    for (;;) {
        /* Room for stdin, up to 8 listeners and a full client table, in that order. */
        struct pollfd fds[1 + 8 + MaxClients];
        int n = 0;
        fds[n++] = (struct pollfd) { .fd = STDIN_FILENO, .events = POLLIN };
        for (int i = 0; i < listeners && i < 8; ++i)
            fds[n++] = (struct pollfd) { .fd = IceGetListenConnectionNumber(listen[i]),
                .events = POLLIN };
        const int firstClient = n;
        /* Maps poll entries to slots, as free slots are skipped: with two listeners and clients in
           slots 0 and 3, fds[4] is which[1], slot 3. */
        int which[MaxClients];
        /* Muted, the clients are not polled, so their messages and their leaving go unnoticed. */
        for (int i = 0; i < MaxClients && !mute; ++i) {
            if (clients[i].ice) {
                which[n - firstClient] = i;
                fds[n++] = (struct pollfd) { .fd = IceConnectionNumber(clients[i].ice),
                    .events = POLLIN };
            }
        }
        if (poll(fds, (nfds_t)n, -1) < 0)
            continue;
        if (fds[0].revents) {
            /* Leaves one byte for the terminator. End of input ends the program with status 0. */
            const ssize_t got = read(STDIN_FILENO, line + used, sizeof line - 1 - used);
            if (got <= 0)
                return 0;
            used += (size_t)got;
            line[used] = '\0';
            char *end;
            while ((end = strchr(line, '\n'))) {
                *end = '\0';
                command(line);
                /* With "logout\ndie\n" read at once, used goes from 11 to 4 and "die\n" moves to
                   the front with its terminator. A line without its newline stays until the rest
                   arrives. */
                used -= (size_t)(end + 1 - line);
                memmove(line, end + 1, used + 1);
            }
            /* 255 bytes without a newline are thrown away; otherwise the next read would ask for 0
               bytes and look like end of input. */
            if (used == sizeof line - 1)
                used = 0;
        }
        /* Entry 0 is stdin, hence listen[i - 1]. A client accepted here is polled from the next
           round on. */
        for (int i = 1; i < firstClient; ++i) {
            if (fds[i].revents)
                acceptClient(listen[i - 1]);
        }
        for (int k = firstClient; k < n; ++k) {
            if (!fds[k].revents)
                continue;
            Client *c = &clients[which[k - firstClient]];
            if (!c->ice)
                continue;
            const IceProcessMessagesStatus status = IceProcessMessages(c->ice, NULL, NULL);
            if (status == IceProcessMessagesIOError
                || status == IceProcessMessagesConnectionClosed)
                dropClient(c);
        }
    }
}
