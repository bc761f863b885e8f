/*
 * Maps error codes to their texts, and builds and prints error reports on standard error. The
 * additional texts end with a null pointer and are gathered into a vector. build_message joins the
 * code head, the table text and as many texts as fit under message_limit. The two reporters differ
 * in the separator, in how much room they hold back and in whether the process ends; only
 * db4report_box stores the code in the context.
 */
#include "dbf/error4.h"
#include "dbf/context4.h"
#include "dbf/conv4.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// db4error_text searches this table in order up to the row whose text is null, so the rows need no
// particular order.
const db4error_row db4error_table[] = {
    {-20, "Zakladanie suboru"},
    {-60, "Otvaranie suboru"},
    {-70, "Citanie zo suboru"},
    {-100, "Nastavenie pozicie v subore"},
    {-120, "Zapisovanie do suboru"},
    {-10, "Zatvaranie suboru"},
    {-80, "Zrusenie suboru"},
    {-50, "Uzamkynanie suboru"},
    {-110, "Uvolnovanie suboru"},
    {-30, "Urcovanie dlzky suboru"},
    {-40, "Nastavovanie dlzky suboru"},
    {-90, "Premenovavanie suboru"},
    {-200, "Subor nie je datovy subor"},
    {-230, "Dlzka vety je velmi velka"},
    {-210, "Nezname meno pola"},
    {-220, "Neznamy typ pola"},
    {-310, "Nekorektny indexovy subor"},
    {-300, "Tag Entry Missing"},
    {-340, "Chyba jedinecneho kluca"},
    {-330, "Nazov subindexu sa nenasiel"},
    {-400, "Ocakavala sa ciarka alebo zatvorky"},
    {-410, "Vyraz nie je kompletny"},
    {-420, "Nazov datoveho suboru nenajdeny"},
    {-430, "Nespravny pocet parametrov"},
    {-440, "Preplnenie pri vyhodnocovani vyrazu"},
    {-450, "Chyba prava zatvorka"},
    {-460, "Typ sub-vyrazu je nespravny"},
    {-470, "Neznama funkcia"},
    {-480, "Neznamy operator"},
    {-490, "Neznama hodnota"},
    {-500, "Neukonceny retazec"},
    {-920, "Malo pamati"},
    {-910, "Neocakavana informacia"},
    {-930, "Neprepokladany parameter"},
    {-950, "Neocakavany vysledok"},
    {0, nullptr},
};

const char* db4error_text(int code) {
  for (const db4error_row* row = db4error_table; row->text != nullptr; ++row)
    if (row->code == code) return row->text;
  return nullptr;
}

// Returns the code the context held before the call.
int db4set_error(db4context* context, int code) {
  const int previous = context->error_code;
  context->error_code = code;
  return previous;
}

namespace {

constexpr size_t message_limit = 256;

// A null first text gives an empty list; otherwise texts are taken up to the first null argument.
std::vector<const char*> collect_texts(const char* first, va_list rest) {
  std::vector<const char*> texts;
  for (const char* text = first; text != nullptr; text = va_arg(rest, const char*))
    texts.push_back(text);
  return texts;
}

// "Error #: " and the code in four places.
std::string message_head(int code) {
  char number[16];
  // Right-justified in four places: 70 gives "  70" and -920 gives "-920".
  conv4long_to_text(code, number, 4);
  return "Error #: " + std::string(number, 4);
}

// The head and the table text are always added. Each further text goes in only while the total
// plus reserve stays within 256, so a box message of 240 characters with a text of 14 stops there
// (240 + 14 + 3 = 257).
std::string build_message(int code, const std::vector<const char*>& texts,
                          const char* separator, size_t reserve) {
  std::string message = message_head(code) + separator;
  if (const char* table_text = db4error_text(code)) message += std::string(table_text) + separator;
  for (const char* text : texts) {
    const std::string part(text);
    // The first text that does not fit ends the list.
    if (message.size() + part.size() + reserve > message_limit) break;
    message += part + separator;
  }
  return message;
}

}  // namespace

std::string db4box_message(int code, const std::vector<const char*>& texts) {
  return build_message(code, texts, "\n", 3);
}

std::string db4exit_message(int code, const std::vector<const char*>& texts) {
  return build_message(code, texts, "; ", 4);
}

int db4report_box(db4context* context, int code, const char* text1, ...) {
  context->error_code = code;
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = collect_texts(text1, rest);
  va_end(rest);
  // No owner window on this system: the box is standard error.
  const std::string message = db4box_message(code, texts);
  // A failed write to standard error ends the process through db4report_exit.
  if (std::fputs(message.c_str(), stderr) < 0 || std::fflush(stderr) != 0)
    db4report_exit(e4memory, nullptr);
  return code;
}

void db4report_exit(int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = collect_texts(text1, rest);
  va_end(rest);
  const std::string message = db4exit_message(code, texts);
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // _Exit ends the process at once, without atexit handlers or static destructors, which is why
  // the message is flushed first.
  std::_Exit(EXIT_FAILURE);
}

// Ends the process only for a negative code; positive state codes such as r4at_end pass.
void db4exit_on_error(db4context* context) {
  if (context->error_code < 0) db4exit();
}

void db4exit() {
  std::fputs("Exiting Application.\n", stderr);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}
