// Plain lines on standard output, for runs where no terminal shows the text
// screen (cron, pipes): the console's finished lines go there as well.
#pragma once

// Writes length bytes, already in the host encoding, and a line feed.
void StandardOutputLine(const char* hostText, int length);

// Replaces the writer (tests capture the lines); null goes back to stdout.
using StandardOutputSink = void (*)(const char* hostText, int length);
void SetStandardOutputSink(StandardOutputSink sink);
