// Help > About: the program's name, description, rights and build, with its icon
// and an OK button. Each choice of the row opens another box.
#pragma once

void OpenAboutBox();
