// The integer value of the input box and the progress window, without a window.
#include "ScriptedInteraction.h"
#include "uProgressService.h"
#include "uQueryIntValue.h"

#include <deque>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// The last two cases sit at the edge of a 32-bit int: 2147483647 still converts, and one more
// gives nullopt instead of wrapping to a negative number. Blanks around the digits are accepted,
// while a lone sign, trailing letters or a grouping point refuse the whole text rather than yield
// its leading digits.
TEST(IntValue, OnlyWholeNumbersThatFitConvert)
{
    struct Case {
        QString text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {QStringLiteral("42"), 42},
        {QStringLiteral("-7"), -7},
        {QStringLiteral(" 5 "), 5},
        {QStringLiteral("007"), 7},
        {QString(), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("1.000"), std::nullopt},
        {QStringLiteral("2147483647"), 2147483647},
        {QStringLiteral("2147483648"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IntValueFromText(c.text), c.value);
    }
    // The text written for a number must read back as the same number, sign included.
    EXPECT_EQ(IntValueFromText(IntValueText(-123)), -123);
}

// Remembers what the progress window was told.
class RecordingInteraction : public ScriptedInteraction {
public:
    // A record stays in the list after its progress object is gone, so a test can still inspect a
    // closed window. The -1 defaults differ from a real position of 0.
    struct Window {
        QString caption;
        int maximum = -1;
        int value = -1;
        QString text;
        bool open = true;
    };
    class RecordingProgress : public Progress {
    public:
        explicit RecordingProgress(Window &window) : m_window(window) {}
        // Destruction is what counts as closing here, so open turns false only once the service
        // gives up its unique_ptr.
        ~RecordingProgress() override { m_window.open = false; }
        void setMaximum(int maximum) override { m_window.maximum = maximum; }
        void setValue(int value) override { m_window.value = value; }
        void setText(const QString &text) override { m_window.text = text; }
        bool wasCancelled() const override { return false; }

    private:
        Window &m_window;
    };

    std::unique_ptr<Progress> startProgress(const QString &caption, int maximum) override
    {
        windows.push_back(Window{caption, maximum, -1, QString(), true});
        return std::make_unique<RecordingProgress>(windows.back());
    }

    // Each progress object keeps a reference to its record. A deque leaves those references valid
    // on push_back, where a growing vector would move the records.
    std::deque<Window> windows;
};

TEST(ProgressService, ShowsTheHeadlineAboveTheDetailAndTheBarAtItsPosition)
{
    // Declared before the service so that it is destroyed after it: a progress object still held
    // would write into windows from its destructor.
    RecordingInteraction ui;
    TProgressService progress(ui);
    EXPECT_FALSE(progress.IsShown());

    progress.Show(QStringLiteral("Freigabeliste wird eingelesen"));
    ASSERT_EQ(ui.windows.size(), 1u);
    EXPECT_EQ(ui.windows[0].caption, QStringLiteral("Fortschritt"));
    EXPECT_EQ(ui.windows[0].text, QStringLiteral("Freigabeliste wird eingelesen"));

    progress.Update(QStringLiteral("Zeile 3 von 10"), 10, 3);
    EXPECT_EQ(ui.windows[0].maximum, 10);
    EXPECT_EQ(ui.windows[0].value, 3);
    EXPECT_EQ(ui.windows[0].text, QStringLiteral("Freigabeliste wird eingelesen\nZeile 3 von 10"));
    EXPECT_EQ(progress.Detail(), QStringLiteral("Zeile 3 von 10"));

    // A new headline clears the old detail.
    progress.Show(QStringLiteral("Einträge werden gelöscht"));
    EXPECT_EQ(ui.windows.size(), 1u) << "the open window is reused";
    EXPECT_EQ(ui.windows[0].text, QStringLiteral("Einträge werden gelöscht"));

    progress.Hide();
    EXPECT_FALSE(progress.IsShown());
    EXPECT_FALSE(ui.windows[0].open);
}

} // namespace
