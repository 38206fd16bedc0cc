// Descriptions of new files: unpacked description files, tags, text paragraphs,
// fixed texts, else typed by the user.
#pragma once

// Fills descriptionBuffer for the file named by the scan_state buffers.
void DescribeFile();
// Leaves the first paragraph of the text file at path in workBuffer.
void ReadTextDescription(const char* path);
// Asks the user to type a description on the console (empty without a keyboard).
void TypeDescription(char* output, int capacity);
