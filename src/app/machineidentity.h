#pragma once

// Machine identity: the names, addresses and the computer ID under which the
// application server knows this workstation.
//
// Every function returns a text and never raises, except DiskSeriNoAl, whose
// errors reach BilgisayarIDAl, which catches them and falls back to the adapter
// address. The functions may run on any thread.
//
// Where the values come from on Linux:
//   computer name   gethostname(), cut to 15 characters
//   user name       the passwd entry of the effective user, cut to 15 characters
//   local address   the first IPv4 address getaddrinfo() gives for the host name
//   disk serial     the first non-removable, non-virtual disk under <sys>/block
//                   (in name order): device/serial, serial or the unit serial
//                   page device/vpd_pg80, upper-cased
//   adapter address <sys>/class/net/*, in ifindex order, loopback skipped; only
//                   adapters with a six-byte hardware address take part, and
//                   virtual adapters (bridges, containers, tunnels, whose
//                   addresses may change between starts) only after the hardware
//                   ones
//
// The names are cut to 15 characters because the computer and user names are
// read into 16-character buffers (15 characters plus the terminator); a longer
// name keeps its first 15 characters.

#include <QString>

#include <functional>

namespace orvan {

// The raw sources of the identity functions. Tests replace them with fakes; an
// empty std::function means "the system's own".
struct MachineSources
{
    std::function<QString()> hostName;  // raw host name (before the 15-character cut)
    std::function<QString()> userName;  // raw user name (before the 15-character cut)
    QString sysRoot;                    // root of the kernel's device tree; empty = "/sys"
};

void setMachineSources(const MachineSources &sources);
void resetMachineSources();

QString BilgisayarAdiAl();
QString KullaniciAdiAl();
// First IPv4 address of the host name; "127.0.0.1" when the name cannot be
// resolved to any IPv4 address.
QString IcIpAl();
// The external address: always "127.0.0.1", without network access.
QString DisIpAl();
// Serial of the first disk, upper case; empty when that disk reports none.
// Throws std::runtime_error when the block device list cannot be read.
QString DiskSeriNoAl();
// Hardware address of the first adapter that reports a non-zero one, as
// "00-1A-2B-3C-4D-5E"; empty when none can be read.
QString MacAdresiAl();
// The computer ID: the disk serial, or else the adapter address; trimmed,
// every blank removed. Empty when neither can be read.
QString BilgisayarIDAl();

} // namespace orvan
