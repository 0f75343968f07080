#pragma once

#include <QString>
#include <QStringList>

// Facts about processes of this computer, and the one signal the program
// sends to another process. The process table is read from a folder of
// process entries (processTableRoot()); tests hand a fake tree of their own.

// The folder the system lists its processes in, one entry per PID.
QString processTableRoot();

// The PID of this process.
qint64 currentProcessId();

// Whether the process `pid` still runs (also one of another user, which
// this process may not signal). False for a PID of 0 or below.
bool processIsAlive(qint64 pid);

// Whether the process table under procRoot has an entry for `pid`.
bool processListed(qint64 pid, const QString& procRoot = processTableRoot());

// The command name of the process `pid` from the process table under
// procRoot (its "comm", at most 256 bytes), made printable
// (printableSystemText); empty when it cannot be read.
QString processCommandName(qint64 pid, const QString& procRoot = processTableRoot());

// A process and its command name; pid 0 when none was found.
struct ProcessAndName {
    qint64 pid = 0;
    QString name;
};

// Scans the open files of every process under procRoot (procRoot/PID/fd/*)
// for one that leads to any of `targets` (paths as the links name them) and
// returns the first process found with its command name. Descriptors of
// other users' processes are unreadable without privileges and skipped;
// without a process table nothing is found.
ProcessAndName findProcessWithOpenFile(const QStringList& targets, const QString& procRoot = processTableRoot());

// The name of the user this process runs as: the user database's name of
// its effective user, else the environment's USER.
QString processUserName();

// Whether the process `pid` has a handler of its own in place for the
// interrupt signal (Ctrl-C); true when that cannot be read.
bool processCatchesInterrupt(qint64 pid);

// Sends the interrupt signal (as Ctrl-C does) to the process `pid`.
void interruptProcess(qint64 pid);
