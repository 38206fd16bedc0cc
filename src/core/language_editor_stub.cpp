// Placeholder until the real operation lands; its owner deletes this file.
#include "core/language_editor.h"
void EditLanguage() {}
