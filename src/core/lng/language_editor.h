#pragma once
// LNG: the full-screen editor of the language table.
void EditLanguage();
