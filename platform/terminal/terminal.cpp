// SPDX-License-Identifier: MIT
// The terminal front-end: ncursesw on the alternate screen shows the
// machine's display, and the keys typed go into its keyboard buffer.
#include "terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keys/key_record.h"
#include "keys/typing.h"
#include "machine/cp437.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "machine/machine_abnormal_end.h"
#include "machine/outside_text.h"
#include "options/options.h"
#include "seeing/screen_text.h"
#include "terminal/curses_library.h"
#include "terminal/keys.h"
#include "terminal/probe.h"
#include "terminal/screen.h"
#include "terminal/signals.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int InFd = 0;
constexpr int OutFd = 1;
constexpr int EscapeDelay_ms = 25;   // Esc alone, told from the sequences of other keys
constexpr int ProbeTimeout_ms = 300;
constexpr int HangUpExitCode = 129;  // as for the end by SIGHUP

struct TerminalState {
    SCREEN* screen = nullptr;
    bool active = false;      // ncurses has the terminal
    unsigned speaker_hz = 0;
};
TerminalState Term;

// Gives the terminal back: cursor, keypad, modes, the normal screen.
void RestoreTerminal() {
    if (!Term.active) return;
    ScreenStop();
    Term.active = false;
    DisarmTerminalRestore();
    curs_set(1);
    keypad(stdscr, FALSE);
    endwin();
    delscreen(Term.screen);
    Term.screen = nullptr;
}

// The last safety net: a program that leaves without the finish hook
// still gives the terminal back.
void RestoreAtExit() { RestoreTerminal(); }

// The terminal went away (hang-up, end of input): the terminal is given
// back as far as it can be, the circuit kept in a recovery file, and the
// program ends.
[[noreturn]] void TerminalGone() {
    RestoreTerminal();
    RunAbnormalEndHandler();
    MachineExit(HangUpExitCode);
}

// The terminal has a new size: the display is laid out and drawn anew,
// and a sixel picture takes the new cell size.
void HandleResize() {
    int cell_w = 0, cell_h = 0;
    KernelCellSize(OutFd, &cell_w, &cell_h);
    ScreenResized(cell_w, cell_h);
    ScreenPresent();
}

// Takes the terminal again after a stop: its modes, the alternate screen,
// its size if it changed meanwhile, and the whole display drawn anew
// (pictures drawn past ncurses too).
void RetakeTerminal() {
    winsize size{};
    if (ioctl(OutFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && is_term_resized(size.ws_row, size.ws_col))
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    refresh();
    HandleResize();
}

// Ctrl+Z or a SIGTSTP has come (signals.h): the terminal is given back as
// at the end, and the process stops; on fg it takes the terminal again.
void SuspendIfAsked() {
    if (!TerminalSuspendAsked() || !Term.active) return;
    ScreenStop();
    endwin();
    StopUntilContinued();
    RetakeTerminal();
}

// A SIGTERM, SIGHUP, SIGINT or SIGQUIT has come (signals.h): the terminal
// is given back, the circuit kept in a recovery file, and the process ends
// by the signal. A SIGTSTP stops it instead. Called at the start and end
// of every hook that waits or draws.
void EndIfSignalled() {
    SuspendIfAsked();
    if (!TerminalSignalPending()) return;
    RestoreTerminal();
    KeyRecordClose();
    RunAbnormalEndHandler();
    EndByPendingSignal();
}


// Room in the machine's keyboard buffer for one more key, extended or not.
bool KeyBufferHasRoom() { return Machine.key_count + 2 <= KeyBufferSize; }

// Moves the keys ncurses has read into the machine's keyboard buffer,
// while it has room for an extended key.
void DrainKeys() {
    while (KeyBufferHasRoom()) {
        wint_t value = 0;
        const int status = wget_wch(stdscr, &value);
        if (status == ERR) return;
        const TerminalKey key = DecodeTerminalKey(status, static_cast<uint32_t>(value));
        switch (key.kind) {
        case TerminalKey::Plain:
            TypeCharacter(key.code);
            break;
        case TerminalKey::Named:
            TypePcKey(key.key);
            break;
        case TerminalKey::Resize:
            HandleResize();
            break;
        case TerminalKey::None:
            break;
        }
    }
}

// Sleeps until input comes or timeout_ms pass. A hang-up, or input that is
// readable but holds no byte (the end of it), ends the program.
void WaitForInput(int timeout_ms) {
    pollfd input{InFd, POLLIN, 0};
    const int ready = poll(&input, 1, timeout_ms);
    if (ready <= 0) return;   // time is up, or a signal (a resize) came
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
    int waiting = 0;
    if ((input.revents & POLLIN) && ioctl(InFd, FIONREAD, &waiting) == 0 && waiting == 0) TerminalGone();
}

// How long an input wait may sleep: at most wait_ms, less when a put-off
// picture falls due sooner.
int WaitLimit_ms(int wait_ms) {
    const int due = ScreenPendingWait_ms();
    return due >= 0 && due < wait_ms ? due : wait_ms;
}

// Draws a put-off picture once its interval has passed.
void PresentIfDue() {
    if (ScreenPendingWait_ms() == 0) ScreenPresent();
}

// The present hook: the machine's display, now.
void Present() {
    EndIfSignalled();
    if (Term.active) ScreenPresent();
}

// The poll_input hook: sleeps at most wait_ms for keys, moves those that
// came into the keyboard buffer, and draws a put-off picture when due.
void PollInput(int wait_ms) {
    EndIfSignalled();
    if (!Term.active) return;
    // Every drain empties what ncurses has read ahead, so the wait on the
    // file itself misses nothing.
    if (KeyBufferHasRoom()) {
        WaitForInput(WaitLimit_ms(wait_ms));
        EndIfSignalled();
        DrainKeys();
    }
    PresentIfDue();
}

// The speaker hook: each new tone rings the terminal bell once.
void Speaker(unsigned hz) {
    if (Term.active && hz != 0 && hz != Term.speaker_hz) beep();
    Term.speaker_hz = hz;
}

// Sleeps ms milliseconds; keys typed meanwhile go into the keyboard buffer
// (as the PC's buffer takes them) and a resize is drawn at once.
void Delay(unsigned ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        EndIfSignalled();
        if (left <= 0) return;
        const int wait = WaitLimit_ms(static_cast<int>(left));
        if (!Term.active || !KeyBufferHasRoom()) {
            poll(nullptr, 0, wait);
        } else {
            WaitForInput(wait);
            DrainKeys();
        }
        if (Term.active) PresentIfDue();
    }
}

// Event lines and the transcript are for headless runs: a person sees the screen.
void Event(const char*) {}
void Transcript(unsigned char) {}

// The program ends: the terminal is given back, and what the screen said
// last is written below the shell's text, since the alternate screen that
// showed it is gone (a confirmed quit clears the screen first).
void Finish(int) {
    const bool was_active = Term.active;
    RestoreTerminal();
    if (was_active) {
        const std::string last = LastTextScreenLine();
        if (!last.empty()) std::fprintf(stderr, "%s\n", last.c_str());
    }
    KeyRecordClose();
}

const FrontendOps TerminalOps = {"terminal", Present, PollInput, Speaker, Delay, Event, Transcript, Finish};

// The terminal's height in lines, for the choice of adapter.
int TerminalLines() {
    winsize size{};
    if (ioctl(OutFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    const char* lines = std::getenv("LINES");
    return lines ? std::atoi(lines) : 24;
}

// Whether the character type now in force is UTF-8.
bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The characters are written as UTF-8 (box drawing, braille): the
// character type of the user's locale when it is UTF-8, else C.UTF-8.
// Only LC_CTYPE changes, so numbers are written as ever.
void UseUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (LocaleIsUtf8()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && LocaleIsUtf8()) return;
}

// The colours the terminal has, by its terminfo entry; starts ncurses'
// colours when it has any.
ColourDepth DepthOfTerminal() {
    if (!has_colors() || start_color() == ERR) return ColourDepth::Mono;
    if (tigetflag(const_cast<char*>("RGB")) > 0 || COLORS >= 0x1000000) return ColourDepth::Direct;
    if (COLORS >= 256) return ColourDepth::Palette256;
    if (COLORS >= 16) return ColourDepth::Ansi16;
    if (COLORS >= 8) return ColourDepth::Ansi8;
    return ColourDepth::Mono;
}

// A terminfo string of the terminal, without padding; "" when it has none.
std::string Capability(const char* name) { return WithoutPadding(tigetstr(const_cast<char*>(name))); }

// What the signal handlers write to give the terminal back: CAN ends any
// escape sequence cut short, then attributes, colours, cursor, keypad and
// the normal screen.
std::string RestoreSequence() {
    std::string sequence = "\030";
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) sequence += Capability(name);
    return sequence;
}

// Keys come one at a time without echo; Enter is CR; function keys are
// decoded, Esc alone told from them within EscapeDelay_ms; reads never
// block. ^S and ^Q reach the program as keys instead of stopping the
// output; ^C and ^Z still interrupt and suspend.
void SetInputModes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(EscapeDelay_ms);
    termios modes{};
    if (tcgetattr(InFd, &modes) != 0) return;
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    tcsetattr(InFd, TCSANOW, &modes);
    def_prog_mode();
}

// Starts ncurses on the terminal; false with the reason when the terminal
// type is unknown or cannot place the cursor.
bool TakeTerminal(std::string* why) {
    const char* type = std::getenv("TERM");
    const std::string name = type && *type ? type : "";
    if (name.empty()) {
        *why = "the terminal front-end needs TERM, the type of the terminal";
        return false;
    }
    if (!CursesLibraryOpen(why)) return false;
    Term.screen = newterm(nullptr, stdout, stdin);
    if (!Term.screen) {
        *why = "the terminal type TERM=" + QuoteOutsideText(name) + " is unknown";
        return false;
    }
    set_term(Term.screen);
    if (Capability("cup").empty()) {
        endwin();
        delscreen(Term.screen);
        Term.screen = nullptr;
        *why = "the terminal TERM=" + QuoteOutsideText(name) + " cannot place its cursor";
        return false;
    }
    Term.active = true;
    return true;
}

}  // namespace

const char* AdapterForTerminalLines(int lines) {
    if (lines >= 50) return "vga";
    if (lines >= 43) return "ega";
    return "ega64";
}

const FrontendOps* StartTerminalFrontend(Options* options, std::string* why) {
    if (!isatty(InFd) || !isatty(OutFd)) {
        *why = "the terminal front-end needs a terminal on standard input and output";
        return nullptr;
    }
    // Standard output is the terminal drawn on: no place for the record.
    if (!KeyRecordOpen(options->record, true, why)) return nullptr;
    termios saved_modes{};
    tcgetattr(InFd, &saved_modes);
    UseUtf8Characters();
    if (!TakeTerminal(why)) {
        KeyRecordClose();
        return nullptr;
    }
    SetInputModes();
    // Asked only of a terminal whose type is known to place its cursor:
    // a dumb one would print the question.
    const TerminalProbe probe = ProbeTerminal(InFd, OutFd, ProbeTimeout_ms,
                                              QuestionsFor(PictureChoiceName(options->picture), std::getenv("TERM"), UnderMultiplexer()));
    if (options->adapter.empty()) options->adapter = AdapterForTerminalLines(TerminalLines());
    ScreenStart({DepthOfTerminal(), PictureFor(PictureChoiceName(options->picture), probe), probe.cell_width_px,
                 probe.cell_height_px, OutFd, probe.sixel_max_width_px, probe.sixel_max_height_px, probe.sixel_registers});
    ArmTerminalRestore(InFd, OutFd, saved_modes, RestoreSequence());
    static bool at_exit_registered = false;
    if (!at_exit_registered) std::atexit(RestoreAtExit);
    at_exit_registered = true;
    erase();
    refresh();
    return &TerminalOps;
}
