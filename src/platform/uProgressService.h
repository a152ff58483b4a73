#pragma once

#include "Interaction.h"
#include "uProgressServiceIntf.h"

#include <memory>

namespace kelmirad {

// The progress window "Fortschritt" over the interaction's progress: the headline of Show above
// the detail line of Update, the bar at the position given.
class TProgressService : public IProgressService {
public:
    static const QString Caption;

    // The interaction installed at creation shows the window.
    TProgressService();
    explicit TProgressService(Interaction &ui);
    ~TProgressService() override;

    void Bootup() override {}
    void Shutdown() override {}
    void Show(const QString &text) override;
    void Hide() override;
    void Update(const QString &text, int maximum, int position) override;

    // Whether the window is open, and the texts it shows.
    bool IsShown() const { return m_progress != nullptr; }
    QString Headline() const { return m_headline; }
    QString Detail() const { return m_detail; }

private:
    void ShowTexts();

    Interaction &m_ui;
    std::unique_ptr<Progress> m_progress;
    QString m_headline;
    QString m_detail;
};

} // namespace kelmirad
