// The widgets' own copies of the texts they are given.
#pragma once

// A heap copy of text (null gives ""), released with free; null only when memory is out.
char* CopyWidgetText(const char* text);
