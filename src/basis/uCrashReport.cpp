/*
 * Writes a crash report from buffers filled in advance. Install stores the folder and the header,
 * then registers OnSignal for the fatal signals and OnTerminate for uncaught exceptions. Both lead
 * to WriteReport, which builds the file name, writes header, cause and call stack, and works once
 * per process. Afterwards each handler restores the default action and lets the process end by its
 * signal.
 */
#include "uCrashReport.h"

#include "uVersion.h"

#include <QDir>

#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace TCrashReport {

namespace {

// Prepared when installing: a signal handler may only write what is ready.
char g_folder[1024];
char g_header[256];
volatile sig_atomic_t g_writing = 0;
const int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};

// Digits come out lowest first and are copied back in reverse: 305 is collected as 5, 0, 3. The do
// loop makes 0 give one digit, and text that does not fit is cut with room kept for the end mark.
void AppendNumber(char *buffer, size_t size, unsigned long value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    size_t length = strlen(buffer);
    while (n > 0 && length + 1 < size)
        buffer[length++] = digits[--n];
    buffer[length] = '\0';
}

void AppendText(char *buffer, size_t size, const char *text)
{
    size_t length = strlen(buffer);
    while (*text && length + 1 < size)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

void WriteText(int fd, const char *text)
{
    const ssize_t written = write(fd, text, strlen(text));
    (void)written;
}

// Only async-signal-safe calls from here on.
void WriteReport(const char *cause, int number)
{
    // The flag is never reset, so a second fault while the report is being written does not start
    // another one.
    if (g_writing)
        return;
    g_writing = 1;
    char file[1200] = "";
    AppendText(file, sizeof file, g_folder);
    AppendText(file, sizeof file, "/absturz-");
    AppendNumber(file, sizeof file, static_cast<unsigned long>(time(nullptr)));
    AppendText(file, sizeof file, "-");
    // The process number keeps two instances that die in the same second from overwriting each
    // other's report.
    AppendNumber(file, sizeof file, static_cast<unsigned long>(getpid()));
    AppendText(file, sizeof file, ".txt");
    const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    char line[256] = "";
    WriteText(fd, g_header);
    AppendText(line, sizeof line, cause);
    // The terminate handler passes -1 because it has no signal number to name.
    if (number >= 0)
        AppendNumber(line, sizeof line, static_cast<unsigned long>(number));
    AppendText(line, sizeof line, "\n\nAufrufstapel:\n");
    WriteText(fd, line);
    void *frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void OnSignal(int signal)
{
    WriteReport("Ursache: Signal ", signal);
    // Without the default action the raised signal would come back to this handler instead of
    // ending the process.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void OnTerminate()
{
    QByteArray cause = "Ursache: nicht abgefangene Ausnahme";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the way to reach the exception's text; one not derived from
            // std::exception keeps the general wording.
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            cause += QByteArray(": ") + e.what();
        } catch (...) {
        }
    }
    WriteReport(cause.constData(), -1);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

QString Header()
{
    return QStringLiteral("Kelmirad Version: v") + GetVersionString() + QLatin1Char('\n');
}

bool Install(const QString &logFolder)
{
    if (!QDir().mkpath(logFolder))
        return false;
    const QByteArray folder = QDir::toNativeSeparators(QDir(logFolder).absolutePath()).toLocal8Bit();
    const QByteArray header = Header().toUtf8();
    // A size equal to the buffer is refused too, since the copies below include the closing zero
    // byte.
    if (folder.size() >= qsizetype(sizeof g_folder) || header.size() >= qsizetype(sizeof g_header))
        return false;
    memcpy(g_folder, folder.constData(), size_t(folder.size()) + 1);
    memcpy(g_header, header.constData(), size_t(header.size()) + 1);
    // Loads the unwinder now: the first backtrace() may allocate, which a crashed heap may not allow.
    void *frame[1];
    backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    return true;
}

} // namespace TCrashReport
