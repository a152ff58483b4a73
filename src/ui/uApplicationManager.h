#pragma once

// The program's frame around the main window: registers the services that live for the whole
// program run, checks the office installation, and shuts the services down after the message loop.
class TApplicationManager {
public:
    TApplicationManager();
    ~TApplicationManager();
    TApplicationManager(const TApplicationManager &) = delete;
    TApplicationManager &operator=(const TApplicationManager &) = delete;

    // Needs the archive folder setting and the user's name: the user's settings files lie there.
    int Bootup();
    void Shutdown();
    // Warns when no LibreOffice is installed; PDF files and page counts need it.
    void DoOffice2010BootupCheck();
};

extern TApplicationManager *ApplicationManager;
