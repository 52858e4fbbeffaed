#pragma once
// A private CUPS spooler for tests: the test starts its own cupsd on a private socket,
// with two queues without a driver (raw queues) whose device is a small backend that
// appends each job's bytes to a file, and stops it by its process id at the end. Every
// libcups call of the process then goes to it.
#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace privatecupsd {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const char* const kCupsdPaths[] = {"/usr/sbin/cupsd", "/sbin/cupsd"};
inline const char* const kCupsHelpers = "/usr/lib/cups";

inline void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PrivateCupsd {
public:
    // Empty when the spooler runs; otherwise why it does not.
    std::string start()
    {
        std::string cupsd;
        for (const char* p : kCupsdPaths)
            if (access(p, X_OK) == 0) cupsd = p;
        if (cupsd.empty()) return "cupsd is not installed (Debian package cups, scripts/install-deps.sh)";
        if (!fs::is_directory(fs::path(kCupsHelpers) / "daemon"))
            return "the CUPS helper programs are missing";

        char folder[] = "/tmp/quorvel-cupsd.XXXXXX";
        if (!mkdtemp(folder)) return "no temporary folder";
        m_dir = folder;
        fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        for (const char* sub : {"spool", "cache", "state", "log", "root", "tmp", "out", "bin/backend"})
            fs::create_directories(m_dir / sub);
        fs::permissions(m_dir / "tmp", fs::perms::all);
        fs::permissions(m_dir / "out", fs::perms::all);
        // Our own ServerBin: the system's helpers, and a backend that captures raw jobs.
        for (const char* helper : {"daemon", "filter", "cgi-bin", "driver", "notifier", "monitor"})
            if (fs::exists(fs::path(kCupsHelpers) / helper))
                fs::create_directory_symlink(fs::path(kCupsHelpers) / helper, m_dir / "bin" / helper);
        const fs::path backend = m_dir / "bin/backend/capture";
        writeFile(backend, "#!/bin/sh\n"
                           "if [ $# -eq 0 ]; then echo 'file capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                           "out=\"${DEVICE_URI#capture:}\"\n"
                           "if [ $# -ge 6 ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
        // A root cupsd runs a backend as root only when no one else may touch it.
        fs::permissions(backend, fs::perms::owner_all);

        const std::string d = m_dir.string();
        writeFile(m_dir / "cups-files.conf",
                  "ServerRoot " + d + "/root\nRequestRoot " + d + "/spool\nCacheDir " + d +
                      "/cache\nStateDir " + d + "/state\nTempDir " + d + "/tmp\nServerBin " + d +
                      "/bin\nDataDir /usr/share/cups\n"
                      "AccessLog " +
                      d + "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                      "/log/page_log\n" + (geteuid() == 0 ? "SystemGroup root\n" : ""));
        writeFile(m_dir / "cupsd.conf",
                  "Listen " + socket() +
                      "\nBrowsing Off\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n");
        writeFile(m_dir / "root/printers.conf",
                  "<Printer Evolis_Primacy>\nDeviceURI capture:" + d +
                      "/out/evolis.bin\nState Idle\nAccepting Yes\n</Printer>\n"
                      "<Printer Evolis_Stopped>\nDeviceURI capture:" +
                      d + "/out/stopped.bin\nState Idle\nAccepting No\n</Printer>\n");

        const std::string conf = (m_dir / "cupsd.conf").string();
        const std::string files = (m_dir / "cups-files.conf").string();
        std::vector<char*> argv = {const_cast<char*>(cupsd.c_str()),
                                   const_cast<char*>("-f"),
                                   const_cast<char*>("-c"),
                                   const_cast<char*>(conf.c_str()),
                                   const_cast<char*>("-s"),
                                   const_cast<char*>(files.c_str()),
                                   nullptr};
        if (posix_spawn(&m_pid, cupsd.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
            return "cupsd could not be started";
        }

        // The library reads the server once; every call of this process goes to ours.
        setenv("CUPS_SERVER", socket().c_str(), 1);
        cupsSetServer(socket().c_str());
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return "cupsd ended at start: " + readFile(m_dir / "log/error_log");
            }
            if (fs::exists(socket())) {
                if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "Evolis_Primacy", nullptr)) {
                    cupsFreeDests(1, dest);
                    return {};
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return "cupsd did not answer within 15 s: " + readFile(m_dir / "log/error_log");
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (waitpid(m_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(50ms);
            }
            m_pid = 0;
        }
        if (!m_dir.empty()) {
            std::error_code ignored;
            fs::remove_all(m_dir, ignored);
        }
    }

    std::string socket() const { return (m_dir / "cups.sock").string(); }
    fs::path output(const char* name) const { return m_dir / "out" / name; }

    // The bytes a queue's device has received once they reach count, or what it has
    // after the wait.
    std::string waitForOutput(const char* name, size_t count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        std::string bytes;
        while (std::chrono::steady_clock::now() < deadline) {
            bytes = readFile(output(name));
            if (bytes.size() >= count) break;
            std::this_thread::sleep_for(50ms);
        }
        return bytes;
    }

    // A queue with one of the system's drivers (a ppd-name such as
    // "drv:///sample.drv/laserjet.ppd"), as lpadmin -m makes it, whose device captures what
    // the driver prints to output(NAME.bin). Empty when it is there; otherwise why not.
    std::string addDriverQueue(const std::string& name, const std::string& ppdName) const
    {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        const std::string uri = "ipp://localhost/printers/" + name;
        const std::string device = "capture:" + (m_dir / "out" / (name + ".bin")).string();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "ppd-name", nullptr, ppdName.c_str());
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) return cupsLastErrorString();
        return {};
    }

private:
    fs::path m_dir;
    pid_t m_pid = 0;
};

} // namespace privatecupsd

using privatecupsd::PrivateCupsd;
