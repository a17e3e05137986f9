// Lading [--data-folder DIR] --email-bill LANO [--to ADDRESS]...
//
// E-mails a bill of lading without a window, the way the e-mail window does: the same settings
// checks and messages, one message per address, to the given addresses or, without --to, to
// every address of the bill's origin, consignee and carrier. Prints one line per address sent;
// ends with exit code 0 only when all were sent (1 otherwise, 2 for a command line it cannot
// read). The sign-in password comes from the credential store, else from the first line of
// standard input.
#pragma once

int runEmailBill(int argc, char** argv);
