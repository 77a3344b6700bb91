// The screen in words: every text the installer draws is also told here, as its Big5
// bytes and an English translation, for a user who reads standard error or the
// window's title rather than the picture.
#pragma once

enum ScreenPlace {
    SCREEN_FORM,   // the help lines, the field labels, the bar captions
    SCREEN_PANEL,  // the panel's message; an empty text clears it
    SCREEN_HELP,   // a help line of the panel: told as a form text, its English joins the
                   // title's message while no message is up
};

// 1 when the host was asked for the English screen (--english): the installer then
// draws the English of each of its own texts in place of the Big5 bytes; else 0.
int screen_in_english();

// Writes "screen: TEXT (ENGLISH)" on standard error, TEXT in UTF-8 (unless the host
// was told to be quiet); a panel message also becomes the window title's message. The
// English may hold the arrow bytes 0x18-0x1B and line breaks: words show them as
// arrows and spaces.
void tell_screen_text(const char* big5, const char* english, ScreenPlace place);
// The panel's message asks for a disk in drive ("A:") until the panel's next message: a
// disk the user brings goes there.
void tell_disk_asked(const char* drive);
// The installation now lies in dos_path (a folder on a drive), or nothing was
// installed (nullptr); the end of the run names it on standard error.
void tell_installation(const char* dos_path);
