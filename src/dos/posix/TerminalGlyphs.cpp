/*
 * Maps a cell byte to UTF-8 text by table lookup, the byte's range choosing the table. The views
 * returned point into constant tables of static storage, so they stay valid for the whole run and
 * nothing is allocated or freed.
 */
#include "dos/posix/TerminalGlyphs.h"

#include <array>

namespace tolvarn::dos::posix {

namespace {

// Bytes 00h to 1Fh: the PC draws symbols where a terminal would act.
constexpr std::string_view ControlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•",
    "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨",
    "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

constexpr std::string_view DeleteGlyph = "⌂";

// Bytes 80h to FFh.
constexpr std::string_view HighGlyphs[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç",
    "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",
    "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖",
    "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟",
    "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ",
    "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈",
    "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

// Each entry holds its own index, which gives a printable byte an address that outlives the call;
// a view of the parameter itself would dangle.
constexpr std::array<char, 128> Ascii = [] {
  std::array<char, 128> table{};
  for (int byte = 0; byte < 128; ++byte) table[byte] = static_cast<char>(byte);
  return table;
}();

}  // namespace

std::string_view terminalGlyph(std::uint8_t byte) {
  if (byte < 0x20) return ControlGlyphs[byte];
  if (byte < 0x7F) return std::string_view(&Ascii[byte], 1);
  if (byte == 0x7F) return DeleteGlyph;
  // Byte E1h, for example, gives index 97, the ß.
  return HighGlyphs[byte - 0x80];
}

}  // namespace tolvarn::dos::posix
