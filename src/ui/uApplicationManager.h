#pragma once

// The program's frame around the main window: installs the crash report, registers the services
// that live for the whole program run, checks the office installation, and shuts the services
// down after the message loop.
class TApplicationManager {
public:
    TApplicationManager();
    ~TApplicationManager();
    TApplicationManager(const TApplicationManager &) = delete;
    TApplicationManager &operator=(const TApplicationManager &) = delete;

    // Needs the archive folder setting and the user's name: the user's settings files lie there.
    int Bootup();
    // Releases the services; after a requested restart it then starts the program again, so
    // that the new instance finds this one ended.
    void Shutdown();
    void RequestRestart() { m_restart = true; }
    bool RestartRequested() const { return m_restart; }
    // Warns when no LibreOffice is installed; PDF files and page counts need it.
    void DoOffice2010BootupCheck();

private:
    bool m_restart = false;
};

extern TApplicationManager *ApplicationManager;
