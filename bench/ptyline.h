#pragma once
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal linked as COMn in a ports folder with no simulated board's thread
// behind it, so that the process's processor time is the program's alone: nobody sends,
// or the bench writes into the master side from a process of its own. The slave side is
// held open too, so the program never sees a hang-up.
class PtyLine {
public:
    PtyLine() = default;
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;
    bool start(const std::string& folder, unsigned port)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return false;
        char name[128];
        if (ptsname_r(m_master, name, sizeof name) != 0) return false;
        m_slave = ::open(name, O_RDWR | O_NOCTTY);
        termios tio{};
        if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) return false;
        cfmakeraw(&tio);
        tcsetattr(m_slave, TCSANOW, &tio);
        std::error_code ec;
        std::filesystem::create_symlink(name, folder + "/COM" + std::to_string(port), ec);
        return !ec;
    }
    int master() const { return m_master; }
    ~PtyLine()
    {
        if (m_slave >= 0) ::close(m_slave);
        if (m_master >= 0) ::close(m_master);
    }

private:
    int m_master = -1;
    int m_slave = -1;
};
