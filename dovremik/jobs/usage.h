// The first program's banner and usage text.
#pragma once

// The program's name, version and build line.
void WriteBanner();

// Banner, usage text, job list and the built-in settings.
void ShowUsage();
