// Administration commands of orvan-standin: create the database, list and bind
// users to computer IDs, change news, prices and the expected version, broadcast.
#pragma once

#include <QStringList>

namespace standin {

// Runs the command in args (args[0] is the command name). Returns the process
// exit code, or -1 when args[0] names no administration command. Commands that
// tell the running server (host:port) speak TLS to it when `tlsCa` names the PEM
// file of the CA that signed its certificate, plain HTTP otherwise.
int runAdminCommand(const QStringList &args, const QString &dbPath, int stocks,
                    unsigned long long seed, const QString &host, int port,
                    const QString &tlsCa = QString());
void printUsage();
void printDemoUsers();

} // namespace standin
