#pragma once

class TFormMain;

// The start-up sequence of the main window: each step in its fixed order, ending at the first
// fatal problem with a German message. run() returns whether the program goes on.
class TProgramStart {
public:
    explicit TProgramStart(TFormMain &form) : m_form(form) {}
    bool run();

private:
    bool openMainDatabase();
    void hideSplash();

    TFormMain &m_form;
};
