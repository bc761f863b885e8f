// The user's decimal separator, read from the environment's numeric locale.
#pragma once

// The first character of the user's decimal separator (the numeric locale of
// the environment), as a code page 1250 character.  The program's own number
// formatting stays in the "C" locale; this only reads the user's choice.
char UserDecimalSeparator();
