// SPDX-License-Identifier: MIT
// The korvane(1) manual page: each section in roff, the OPTIONS section
// from the option table of the command line.
#include "options/manual_page.h"

#include <string>

#include "machine/machine.h"
#include "options/options.h"

#ifndef KORVANE_DATA_DIR
#error "The build gives KORVANE_DATA_DIR, where Korvane's shared files are installed"
#endif
#ifndef KORVANE_EXAMPLES_DIR
#error "The build gives KORVANE_EXAMPLES_DIR, where the example circuits are installed"
#endif

namespace {

std::string HeaderSection() {
    // The quote opened before "korvane " is closed by the first character of the raw text, which
    // keeps name and version one argument of .TH. In the text, .KVN stands as the argument of .I
    // because a line that begins with a point is read as a request: as plain text at the start of
    // a line it would not be printed.
    return std::string(".TH KORVANE 1 \"\" \"korvane ") + KorvaneVersion() + R"roff(" "User Commands"
.SH NAME
korvane \- simulator of digital logic circuits
.SH SYNOPSIS
.B korvane
.RI [ options ]
.RI [ FILE ]
.br
.B korvane
.I SUBCOMMAND
.RI [ arguments ]
.SH DESCRIPTION
Korvane builds circuits of up to 100 gates and flip\-flops from the keyboard,
evaluates them step by step, clocks them, lists them, prints their truth
tables, shows them as schematics in graphics mode and keeps them in
.I .KVN
files.
It runs full\-screen on an emulated PC display, shown in a window (SDL2),
in a terminal (ncursesw), or headless for scripts and tests.
.PP
The gates are AND, OR, NAND and NOR with up to 8 inputs, the two\-input XOR
and the INVERTER; the flip\-flops are D, T, SR and JK.
The flip\-flops are level\-triggered: they act while their clock pin reads 1,
not on its edges, so a D flip\-flop that feeds a T flip\-flop on the same
clock passes its new value on within the same pulse.
Every device input is wired to a circuit input, to the clock or to an output
pin of a device; up to 50 device pins are named as circuit outputs.
.PP
The title screen stays for four seconds and reads no key.
When a circuit
.I FILE
is named, it is then loaded as File, Load loads a typed name: a file that is
not a circuit file is refused with the same message and tone, and Korvane
starts with an empty circuit.
A
.I FILE
named with its folder (as a file manager names the file it opens) makes that
folder the current one: Save and the file list then use it.
Outputs named relative to the folder Korvane was started in are still
written there.
A
.I FILE
that does not exist ends Korvane at once with status 2.
)roff";
}

// OptionsManualSection must end with a line feed, or the .PP after it would be printed as text.
// .BR sets its arguments in turn bold and roman and joins them without blanks, hence the quotes
// around "\-\-disp headless": without them the page would show "--dispheadless." The rules on
// combining options are written by hand here, not taken from the table.
std::string OptionsSection() { return ".SH OPTIONS\n" + OptionsManualSection() + R"roff(.PP
A value may also follow its option after
.BR = ,
as in
.BR \-\-display=headless ,
and a long option may be shortened while no other begins the same way, as in
.BR "\-\-disp headless" .
.BR \-\-keys ,
.BR \-\-transcript ,
.BR \-\-events ,
.B \-\-screen
and
.B \-\-screenshot
mean headless: with
.B \-\-display auto
they choose it, with
.B window
or
.B terminal
they are an error;
.B \-\-record
is an error with headless.
)roff"; }

// The entries come from SubcommandsManualSection, which must end with a line feed before the .PP.
// The paragraphs after it tell in turn what check, tests and truth do, then their exit statuses,
// which ExitStatusSection does not repeat. The verilog and import subcommands are described in
// HardwareSection.
std::string SubcommandsSection() {
    // The JSON member names and report formats are typed here by hand, so a name changed in the
    // reports must be changed here too. \e prints a backslash, so "\exNN" shows as \xNN; a bare \x
    // would be taken as an escape of roff's own.
    return ".SH SUBCOMMANDS\n" + SubcommandsManualSection() + R"roff(.PP
A subcommand is the first argument; it runs without the emulated PC (no
title, no screen, no window) and writes its output on standard output.
A circuit file named like a subcommand is loaded with
.B korvane \-\- check
or
.BR "korvane ./check" .
Each gives its own usage with
.BR \-\-help .
.PP
.B check
reads the test file
.I TESTS
first and refuses it, with its line and column and what was expected,
before any circuit runs.
Each
.I PATH
is a circuit file, or a folder: every
.I .KVN
or
.I .kvn
file under it, folder by folder sorted by name (names beginning with a point
are passed over, links to folders are not followed).
Each file is read with the checks of File, Load:
.B "Not a circuit file."
and
.B "Cannot read the file."
are that file's result, and the check goes on.
Each case of the test starts from the circuit as loaded into an empty
Korvane.
.B \-\-format text
(the default) writes one line per file, the first failing step of each case
(its step, its line in the test file, what was expected and what the circuit
gave) and a closing
.B "N passed, N failed"
line;
.B csv
one row per file and case;
.B json
one object with
.BR passed ,
.B failed
(counts of files) and
.BR files ,
each with
.BR file ,
.BR passed ,
.BR points ,
.BR possible ,
.B error
and
.B cases
(each with
.BR name ,
.BR passed ,
.BR points ,
and for a failure
.BR step ,
.BR line ,
.BR expected ,
.B observed
and
.BR reason );
.B junit
JUnit XML, one testsuite per file and one testcase per case.
A control character or a byte that is no UTF\-8 in a name is written as
.BR \exNN .
.B \-\-jobs N
checks N files side by side (default: the cores available), each in a worker
process of its own: a file whose check crashes, or takes longer than
.B \-\-time\-limit
seconds (default 30), fails with that reason and the others go on. The
report does not depend on N. Nothing is written beside the circuits.
.PP
.B tests
makes a test file from the answer key
.IR REFERENCE :
without
.IR STEPS ,
its whole truth table (for a circuit without flip\-flops and without a loop
in its wiring); with
.IR STEPS ,
a test file with steps and no expectations, the same file with the
reference's outputs filled in at each bare
.B expect
and below each bare
.B truth
(and when it has neither, an
.B expect
after every
.B evaluate
and
.BR clock ).
.B \-o
.I FILE
writes it to
.I FILE
(through a new file renamed over it when complete) instead of standard
output.
.PP
.B truth
prints the truth table of a circuit file as loaded:
.B text
is byte for byte what the Truth command writes (line ends as line feeds),
heading and closing blank line included;
.B csv
and
.B markdown
give a column per input and output
.RB ( in3 ", " in2 ", " ... ", " out1 ),
.B json
an object with the counts and the rows as digit strings, highest number
first.
.PP
Exit status of the subcommands: 0 done (for
.BR check :
every file passed), 1 a file failed or could not be read, 2 a usage error
or a test file with a mistake.
)roff";
}

// The example shows the two digit orders of a test file. Under truth the highest number comes
// first, so the row "11 10" means output 2 (Carry) 1 and output 1 (Sum) 0. Under expect the count
// starts at output 1, so "expect x 1" lets Sum be anything and wants Carry 1. Changing one to look
// like the other would make the example wrong.
std::string TestFilesSection() {
    // In lines such as .BI "inputs " "0 1 1" the blank inside the first quotes is what parts the
    // word from its value, as .BI joins its arguments. .EX to .EE keeps the example's lines as
    // typed instead of filling them into a paragraph, and .RS to .RE indents it.
    return R"roff(.SH TEST FILES
A test file
.RI ( .kvt )
is UTF\-8 text, one step a line;
.B #
starts a comment.
Circuit inputs and outputs are numbered from 1, as in the Inputs command and
the outputs report.
.TP
.BI "inputs " "0 1 1"
sets circuit inputs 1, 2, 3 as the Inputs command would;
.B inputs 3=1
sets one.
.TP
.BR evaluate ", " "evaluate 5" ", " clock ", " "clock 3"
do what the Evaluate and Clock commands do, once or that many times.
.TP
.BI "expect " "1 0 x"
checks circuit outputs 1, 2, 3 (x: any value);
.B expect 2=1
checks one.
.TP
.B truth
followed by the rows of the whole truth table, one a line, in the Truth
command's own form: input digits, a blank, output digits, highest number
first
.RB ( "01 10" ,
or
.B "Inputs: 01 Outputs: 10"
as the command writes it;
.B \-
for an empty group).
The rows count up from all zeros, one for each combination of the inputs.
The table is computed exactly as the Truth command computes it (a clock pulse
and a settling pass per row), and the circuit keeps the state it leaves.
.TP
.BI "case " NAME
starts a named case;
.BI "points " N
gives it a weight (1 unless said).
A file with no case line is one case.
Each case starts from the freshly loaded circuit unless it says
.B continue
before its first step: it then goes on from the state the case before left.
.PP
A number beyond the circuit's counts fails its case with a clear reason
.RB ( "expects output 3; the circuit has 2 outputs" ).
.PP
.RS
.EX
# The half adder: output 1 Sum, output 2 Carry
case adds
points 2
truth
00 00
01 01
10 01
11 10
case carries
inputs 1 1
evaluate
expect x 1
.EE
.RE
)roff";
}

// The one-key commands come first, then subsections (.SS) for the two menus, the graphic view, and
// the window and terminal. The entries for Alter and File say "(below)", so those subsections must
// stay after them. The window sizes follow from whole factors of 640 by 480: on 1366 by 768 the
// height allows 768 / 480 = 1.6, so 1; on 1920 by 1080 it allows 1080 / 480 = 2.25, so 2, which is
// 1280 by 960.
std::string CommandsSection() {
    // The word roff in the raw string's marks is needed: the text holds "Return to DOS? (Y/N)",
    // whose bracket and quote would end a plain raw string. .TP takes just the next line as its
    // tag, so under Alter the tag is Gate, and Type and the rest of the path open the entry's
    // body.
    return R"roff(.SH COMMANDS
The menu bar on the first line names the commands.
A command is one key, in either case; any other key is ignored.
Questions that want a number are answered by typing it and Enter; a line
that holds no number is answered with
.B ?
and read again.
.TP
.B N
New: clears the circuit and asks for the number of circuit inputs, circuit
outputs and devices, then the type, inputs and input sources of each device
(device 0 is a circuit input or, as input 0, the clock) and the device and
pin of each circuit output.
.TP
.B I
Inputs: press 0 or 1 for each circuit input in turn.
.TP
.B A
Alter: changes the circuit through the Alter menu (below).
.TP
.B E
Evaluate: one synchronous step of every device, then the outputs report.
.TP
.B C
Clock: one clock pulse on every pin wired to the clock, then the outputs report.
.TP
.B G
Gates: lists every device with the source and value of each input pin, then
the circuit outputs.
.TP
.B S
Show: the schematic in graphics mode; devices not placed yet are placed
first, by their X and Y coordinates on a grid.
.TP
.B T
Truth: the truth table, one clocked and settled row per combination of the
circuit inputs, the highest\-numbered input and output first.
.TP
.B F
File: saves or loads a circuit through the File menu (below).
.TP
.B Q
Quit: asks
.BR "Return to DOS? (Y/N)" ;
.B Y
ends Korvane.
.TP
.B H
Help (not on the menu bar).
.SS The Alter menu
Items are chosen by their first letter.
.TP
.B Gate
.B Type
changes a device's type;
.B Inputs
.B Add
gives a device one more input pin and its source;
.B Inputs Change
changes the source of one input pin;
.B Add
adds a gate after the last device;
.B Move
gives a device new X and Y coordinates (X 0: Show asks again).
.TP
.B Circuit
.B Inputs Add
adds a circuit input;
.B Outputs Add
adds a circuit output and the device and pin it shows.
.TP
.B Quit
closes the menu.
.PP
The other items change nothing: Delete in a gate's Inputs, and Delete and
Change of the circuit inputs and of the circuit outputs.
.SS The File menu
.B Save
and
.B Load
list the
.I .KVN
files of the current directory, sorted as
.BR ls (1)
sorts them in the same locale (byte order in C and C.UTF\-8), and ask for a
name of up to 8 characters
without the extension, which is added.
Load also finds a name that differs only in case.
Save replaces the file only once the new one is completely written.
A problem is shown in the name box for half a second with a tone:
.BR "File not found." ,
.BR "Not a circuit file." ,
.B "Save failed."
or
.BR "Not a valid file name." ;
the circuit in memory stays as it was.
.B Quit
closes the menu.
.SS The graphic view
.TP
.B E
evaluates and updates the 1 and 0 marks over the pins.
.TP
.B C
gives one clock pulse and updates the marks.
.TP
.B I
asks each circuit input's value (0 or 1) on the graphics screen.
.TP
any other key
goes back to the text screen, where that key runs as a command.
.SS The window and the terminal
The window first opens at the largest whole multiple of the emulated
screen's 4:3 frame (640 by 480 for most adapters) that the desktop has room
for: 640 by 480 on a 1366 by 768 desktop, 1280 by 960 on 1920 by 1080.
Alt+Enter toggles full screen and closing the window ends Korvane with
status 0.
.PP
The terminal needs at least 80 by 24 characters; a smaller one shows the
size it needs until it is made larger.
Graphics mode takes the largest 4:3 area of the terminal from its first
line down: a kitty graphics image where the terminal answers that
protocol's query (never asked through tmux or screen, which keep it), a
sixel picture within the largest size and the colour registers the terminal
tells, else braille dots.
Text that the graphics library draws (the menu bar, the prompts, the digits
typed, the value marks) is shown as characters, one cell each, whatever the
size of the terminal.
)roff";
}

// A single brace opens a named key or a file request, which is why the brace itself is written
// twice. The ending with status 124 and its message also stand in DiagnosticsSection and
// ExitStatusSection, so the three must be changed together.
std::string KeyScriptsSection() {
    // .BI "{screen " FILE } sets three arguments in bold, italic and bold and joins them, with the
    // quoted blank kept: the reader sees {screen FILE} with only FILE in italics, as the part to
    // fill in.
    return R"roff(.SH KEY SCRIPTS
A key script, read by
.BR \-\-keys ,
is plain UTF\-8 text.
Every character is one key press, except:
.IP \(bu 2
A line feed is the Enter key; a carriage return is ignored, so CR LF is one
Enter.
.IP \(bu 2
.BR {Enter} ,
.BR {Esc} ,
.BR {Backspace} ,
.BR {Tab} ,
.BR {Space} ,
.B {F1}
to
.BR {F10} ,
.BR {Up} ,
.BR {Down} ,
.BR {Left} ,
.BR {Right} ,
.BR {Home} ,
.BR {End} ,
.BR {PgUp} ,
.BR {PgDn} ,
.B {Ins}
and
.B {Del}
are named keys;
.B {{
is the key
.BR { .
.IP \(bu 2
.BI "{screen " FILE }
and
.BI "{screenshot " FILE }
write the text screen (UTF\-8 lines) or a PNG of the display the next time
Korvane waits for a key, after every key before them has been used.
.PP
Anything else in braces is an error: Korvane does not start and standard
error names the line and column.
When Korvane waits for a key and the script has none left, the outputs are
written and Korvane ends with status 124 and
.B "korvane: key script ended"
on standard error.
Delays take no time headless.
)roff";
}

// Source pairs in a circuit file are read by their first number: "0 2" is circuit input 2, "0 0"
// the clock, and "3 1" pin 1 of device 3. The order of the fields given here is the format itself,
// so a reader or writer that departs from it makes the page wrong.
std::string FilesSection() {
    // KORVANE_EXAMPLES_DIR must be a string literal, as the compiler joins it to the raw strings
    // on either side. The blanks around the macro's name matter: a name that touches the end of a
    // literal is read as its suffix. The slash follows at once, so the folder and its slash form
    // one word after .I. In the .IB line italic and bold take turns, which sets the date and time
    // apart from the fixed parts of the recovery file's name.
    return R"roff(.SH FILES
.TP
.I *.KVN
A circuit file: one whole number per line, CR LF line ends (a line feed
alone is read too).
In order: the number of devices, of circuit inputs and of circuit outputs;
the device and pin of each circuit output; then for each device its number of
inputs, its number of outputs, its kind (1 AND, 2 OR, 3 NAND, 4 NOR, 5 XOR,
6 INVERTER, 7 D, 8 T, 9 SR, 10 JK), the source device and pin of each input
(device 0: circuit input, pin 0 the clock), and its X and Y position in
pixels.
.TP
.IB $XDG_STATE_HOME /korvane/RECOVER\- YYYYMMDD\-HHMMSS .KVN
Where Korvane ends other than by a confirmed Quit (a signal, a closed
terminal or window) with changes that were not saved, it keeps the circuit
here, in the form Save writes, and says where on standard error.
Without
.BR XDG_STATE_HOME ,
.I ~/.local/state
is used.
.TP
.I )roff" KORVANE_EXAMPLES_DIR R"roff(/
Example circuits: a half adder (HALFADD), a full adder (FULLADD), a 2\-to\-1
multiplexer (MUX2), an SR latch (SRLATCH), a 4\-bit shift register (SHIFT4)
and a 3\-bit counter (COUNT3), with a README that names their inputs and
outputs.
)roff";
}

// The entry for XDG_STATE_HOME sends the reader to the recovery files "(below)", which
// FilesSection describes, so ManualPage must keep this section before that one.
std::string EnvironmentSection() {
    return R"roff(.SH ENVIRONMENT
.TP
.B DISPLAY
The X display the window opens on
.RB ( WAYLAND_DISPLAY
for a Wayland session).
Without either,
.B \-\-display auto
uses the terminal.
.TP
.B TERM
The terminal's type, for the terminal front\-end.
.BR TMUX ,
.B STY
or a
.B TERM
of screen or tmux say that a multiplexer sits between Korvane and the
terminal: the kitty graphics query is then not sent.
.TP
.B LINES
The terminal's height where the terminal does not tell it, for the choice of
adapter.
.TP
.BR LC_ALL ", " LC_COLLATE ", " LANG
The order of the file list (as
.BR ls (1)),
and the character set of the terminal (Korvane writes UTF\-8 in any case).
.TP
.B XDG_STATE_HOME
The folder of the recovery files (below).
.TP
.B HOME
Holds
.I .local/state
where
.B XDG_STATE_HOME
is not set.
.TP
.B SDL_VIDEODRIVER
The SDL video driver for the window (x11, wayland, ...), tried as named.
.TP
.B SDL_RENDER_DRIVER
The SDL renderer (software, opengl, ...), taken as named; without it
Korvane uses SDL's choice, or SDL's software renderer where OpenGL would
only be emulated on the processor.
.TP
.B SDL_AUDIODRIVER
The SDL sound driver for the window's tones
.RB ( dummy
for none).
)roff";
}

// The messages are grouped by where they appear: the File menu's name box, the screen, and
// standard error. They are copies of what the program says, with the changing parts in italics or
// capitals. A reworded message must be changed here, and in CommandsSection too for those of the
// File menu that it quotes.
std::string DiagnosticsSection() {
    // Where a message has a changing part in the middle, .BI puts it together: "korvane: no window
    // (", REASON and "); using the terminal" come out as one run, with only the reason in italics.
    return R"roff(.SH DIAGNOSTICS
In the File menu's name box, each with a tone:
.TP
.B "File not found."
Load found no file of that name.
.TP
.B "Not a circuit file."
The file is not a circuit file, or goes beyond the capacities; nothing was
changed.
.TP
.B "Cannot read the file."
The file could not be read; nothing was changed.
.TP
.B "Save failed."
The circuit could not be written; the old file is as it was.
.TP
.B "Not a valid file name."
A name with
.B *
or
.BR ? ,
an empty name, or one the file system refuses.
.PP
On the screen:
.TP
.B "No graphics card detected!"
with
.BR "\-\-adapter none" :
Korvane ends.
.TP
.B "Runtime error NNN at SSSS:OOOO."
A run\-time error ends Korvane with status NNN.
.PP
On standard error, each on one line:
.TP
.BI "korvane: no window (" REASON "); using the terminal"
.B \-\-display auto
passed over the window (or, with
.BR "using headless" ,
the window and the terminal) and says why.
.TP
.B "korvane: key script ended"
A headless key script ran out while Korvane waited for a key (status 124).
.TP
.BI "korvane: the circuit was not saved; it is kept in " PATH
Korvane ended without a confirmed Quit and kept the changed circuit.
.TP
.BI "korvane: cannot write " FILE
A headless output could not be written (status 1).
.TP
.BI "korvane: " FILE ": no such file"
The circuit named on the command line does not exist (status 2).
.TP
.B "Try 'korvane \-\-help'."
follows the line that names a wrong option or value (status 2).
)roff";
}

std::string SeeAlsoSection() {
    // The blank after the folder macro separates two arguments of .IR and is not printed: the
    // folder is italic and the full stop follows it directly in roman. Without the blank the stop
    // would be set as part of the path.
    return R"roff(.SH SEE ALSO
.BR ls (1),
.BR tmux (1),
.BR xterm (1),
.BR kitty (1),
.BR Xvfb (1)
.PP
The README of the package,
.IR /usr/share/doc/korvane/ ,
and the example circuits in
.IR )roff" KORVANE_EXAMPLES_DIR R"roff( .
)roff";
}

// These are the statuses of a run of the emulated program. By this text an output that cannot be
// written gives 1 only where the run would have ended with 0, so a key script that ran out still
// gives 124.
std::string ExitStatusSection() {
    return R"roff(.SH EXIT STATUS
.TP
.B 0
after a confirmed quit, when the window is closed, and for
.B \-\-help
and
.BR \-\-version .
.TP
.B 1
when graphics cannot be started: a graphics driver or font cannot be
registered, or a drawing finds no graphics mode; when a headless output
cannot be written (a run that would have ended with 0); when memory runs out.
.TP
.B 2
for a wrong option or value, a
.I FILE
that does not exist, a bad or unreadable key script, a key record that
cannot be written, or a front\-end that cannot start.
.TP
.B 124
when a headless key script runs out while Korvane waits for a key.
.TP
.I NNN
a run\-time error ends Korvane after
.B "Runtime error NNN at SSSS:OOOO."
with the error number as its status.
)roff";
}

// In the truth table example the three keys "tqy" are the whole session: t prints the table, q
// asks whether to quit, and y confirms. Without the last two the script would run out and the
// status would be 124. The grep then keeps the lines that begin with "Inputs:", the form in which
// the Truth command writes its rows.
std::string ExamplesSection() {
    // \(aq prints a plain apostrophe. A bare one may be shown as a curved quote, and the command
    // copied from the page would then fail in a shell. The folder macro is followed directly by
    // "/FULLADD.KVN", so the command shows one whole path.
    return R"roff(.SH EXAMPLES
Open an example circuit in the window or the terminal, then press S to see it:
.PP
.RS
.EX
korvane )roff" KORVANE_EXAMPLES_DIR R"roff(/FULLADD.KVN
.EE
.RE
.PP
Print the truth table of a saved circuit on standard output, from the shell:
.PP
.RS
.EX
printf \(aqtqy\(aq | korvane \-\-keys \- \-\-transcript \- adder.KVN |
  grep \(aq^Inputs:\(aq
.EE
.RE
.PP
Make the tests from an answer key and check a class's folder, with a report
for the course system:
.PP
.RS
.EX
korvane tests \-o adder.kvt answer/ADDER.KVN
korvane check \-\-format junit adder.kvt class/ > report.xml
.EE
.RE
.PP
Record a session in the window, then replay it headless and keep its text
and its last screen:
.PP
.RS
.EX
korvane \-\-record session.keys
korvane \-\-keys session.keys \-\-transcript out.txt \-\-screen end.txt
.EE
.RE
)roff";
}

// The Verilog text and the dump count time alike: an Evaluate is one step, and a Clock is two,
// with clock_level 1 and then 0. An Evaluate followed by a Clock therefore gives three time steps
// in the dump. The limits of 100 devices, 50 outputs and 8 inputs per gate also stand in
// HeaderSection and must agree with it.
std::string HardwareSection() {
    // The synopsis lines change font with \fB, \fI and \fR inside one .B line, because brackets,
    // options and values follow each other too closely for the macros that alternate.
    // KORVANE_DATA_DIR joins with "/gates.ys" into one bold path, and the comma after the blank is
    // the roman argument of .BR.
    return R"roff(.SH VERILOG AND WAVEFORMS
.TP
.B korvane verilog \fR[\fB\-\-settled\fR] [\fB\-\-module \fINAME\fR] [\fB\-o \fIFILE\fR] \fICIRCUIT
writes the circuit file
.I CIRCUIT
as a Verilog\-2005 module, to standard output or to
.IR FILE ,
named after the file in lower case unless
.B \-\-module
names it.
The ports are
.BR in1 ", " in2 ", ..."
and
.BR out1 ", ..."
of one bit; a comment gives each device's number and kind.
In the exact form (the default) every pin value is a register that starts
at 0; each rising edge of the input
.B step
is one Evaluate pass, and
.B clock_level
is the value the pass reads on pins wired to the clock, so a Clock is
.B clock_level
1, a
.BR step ,
.B clock_level
0, a
.BR step .
The settled form
.RB ( \-\-settled )
is continuous assigns equal to the truth table, for circuits of gates each
driven by circuit inputs and lower\-numbered devices; any other circuit is
refused with the device that prevents it (status 1).
.TP
.B korvane import \fR[\fB\-o \fIFILE.KVN\fR] \fINETLIST.json
reads a netlist written by Yosys's
.B write_json
(synthesised with the script
.BR )roff" KORVANE_DATA_DIR R"roff(/gates.ys ,
as in
.BR "yosys \-p \(aqread_verilog adder.v; script gates.ys; write_json adder.json\(aq" )
and writes a circuit file, by default the top module's
name cut to 8 characters with
.B .KVN
in the current folder, never over a file that is there;
.B \-o
writes over one, and
.B "\-o \-"
writes the circuit file to standard output and the names to standard error.
The cells $_AND_, $_OR_, $_NAND_, $_NOR_, $_XOR_, $_NOT_ and $_BUF_ become
gates (like gates merged up to 8 inputs), $_DFF_P_ on the one clock becomes
a D flip\-flop on Korvane's clock; the input and output port bits in order
become the circuit inputs and outputs, and the import prints the name of
each.
Devices are numbered and placed left to right from the inputs, so Show
draws them at once.
More than 100 devices, 15 circuit inputs or 50 outputs, a cell with no
Korvane equivalent, a constant no gate can make, a second clock or an
undriven net is refused with one line and status 1, and nothing is written.
A Korvane Clock acts as one rising edge once the logic before the
flip\-flops has settled: give as many Evaluates as the logic is deep before
each Clock, and as many after it before reading the outputs.
.TP
.BI \-\-vcd " FILE"
writes the session as a Value Change Dump: one time step per evaluate pass
(an Evaluate is one, a Clock two), with the circuit inputs, clock_level,
each device's Q (d7_q) and the circuit outputs (out2) after the pass.
The signals are those of the circuit at the first pass; the truth table's
passes are not recorded.
Each step is flushed at once, so a killed session leaves a file that
GTKWave reads up to its last step.
A file that cannot be opened ends Korvane at once with status 1.
.B \-\-vcd \-
writes the dump to standard output, with the headless display only: under
.B \-\-display auto
it chooses headless, and with the window or the terminal it is refused
with status 2.
)roff";
}

// `number` in roff: a minus sign written as one, not as a hyphen.
std::string RoffNumber(int number) {
    // -1 gives "\-1" and 9 gives "9". The sign is put in by hand, so the digits come from the
    // negated number.
    return number < 0 ? "\\-" + std::to_string(-number) : std::to_string(number);
}

// The text modes of `adapter` with their sizes in roff (kept on one line): mode 7 on the
// monochrome buffer or mode 3, and mode 259 where the adapter has one.
std::string AdapterTextModes(const AdapterInfo& adapter) {
    const std::string first = adapter.monochrome ? "7 (80\\ x\\ 25, monochrome)" : "3 (80\\ x\\ 25)";
    if (adapter.rows_mode259 == 0) return "text mode " + first;
    return "text modes " + first + " and 259 (80\\ x\\ " + std::to_string(adapter.rows_mode259) + ")";
}

// The graphics mode of `adapter` in roff: its size (kept on one line), colours and AspectX, or
// that it has none.
std::string AdapterGraphicsMode(const AdapterInfo& adapter) {
    // A width of zero marks an adapter without graphics; its height, colours and aspect are then
    // not looked at.
    if (adapter.graphics_width_px == 0) return "no graphics mode";
    return "graphics " + std::to_string(adapter.graphics_width_px) + "\\ x\\ " + std::to_string(adapter.graphics_height_px) +
           ", " + std::to_string(adapter.graphics_colours) + " colours, AspectX " + std::to_string(adapter.aspect_x);
}

// One .TP entry per row of the machine's adapter table, in its order: the
// figures are the ones the program runs with.
std::string AdaptersSection() {
    // The introduction ends with a line feed, and so does every entry added in the loop, so each
    // .TP and the closing .PP begin a line of their own.
    std::string out = R"roff(.SH ADAPTERS
.B \-\-adapter
chooses the display adapter that adapter detection reports
.RB ( vga
unless said); it sets the text screen and the graphics mode of the title
and the schematic.
)roff";
    // A row added to AdapterTable and counted in AdapterTableSize appears on the page without a
    // change here. The adapter names in the help text of --adapter are not made from this table.
    for (int i = 0; i < AdapterTableSize; ++i) {
        const AdapterInfo& adapter = AdapterTable[i];
        out += ".TP\n.B " + std::string(adapter.name) + "\nBGI code " + RoffNumber(adapter.bgi_code) + "; " +
               AdapterGraphicsMode(adapter) + "; " + AdapterTextModes(adapter) + ".\n";
    }
    // .PP also ends the indent of the last .TP entry, so these remarks stand at the left margin as
    // true of the whole list. With AspectY at 10000, an AspectX of 5000 would mean a pixel half as
    // wide as it is high.
    return out + R"roff(.PP
AspectY is always 10000: AspectX is the width of a pixel relative to its
height on a 4:3 screen.
In a 2\-colour mode every colour above 0 draws the foreground.
Text mode 7 uses the monochrome video buffer, every other mode the colour
one.
With
.B none
the program says
.B "No \\%graphics card detected!"
and ends.
)roff";
}

}  // namespace

// The build tool writes the returned string to the page's file as it is, so it must be complete
// roff, from .TH to the last line feed.
std::string ManualPage() {
    // The order here is the order on the page and differs from the order of the functions above.
    // HeaderSection must come first, as .TH sets up the page. HardwareSection follows
    // SubcommandsSection because verilog and import are subcommands too. A new section appears
    // only once it is added to this sum.
    return HeaderSection() + OptionsSection() + AdaptersSection() + SubcommandsSection() + HardwareSection() + TestFilesSection() +
           CommandsSection() + KeyScriptsSection() + EnvironmentSection() + FilesSection() + ExitStatusSection() +
           DiagnosticsSection() + ExamplesSection() + SeeAlsoSection();
}
