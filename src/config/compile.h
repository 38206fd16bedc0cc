#pragma once
// COMPILE: reads kestran2.cfg and writes kestran2.dat.
void Compile();
