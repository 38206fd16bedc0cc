#pragma once
// BUILD: writes every configured file list.
void BuildLists();
