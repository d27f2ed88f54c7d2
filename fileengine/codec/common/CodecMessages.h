/*
 * Holds printf-style log texts as constexpr arrays, so every decoder that includes the header
 * shares one definition.
 */
#pragma once
// Log book texts of the decoders. The first group belongs to the block
// format; the second reports damaged blocks that the header checks let pass.

namespace vyfe::codec::msg {

// Logged when byte 0 is not kFileId.
inline constexpr char kWrongFileId[] = "FEHLER: Die Dateikennung stimmt nicht, es kann nicht dekomprimiert werden.";
inline constexpr char kWrongHuffmanId[] =
    "FEHLER: Die Kompressionskennung (%i != 2 (Huffman)) stimmt nicht, es kann nicht dekomprimiert werden.";
// CheckCodedBlockHeader takes one of the two id texts as idMessage and fills its %i with block[1].
inline constexpr char kWrongLZJId[] =
    "FEHLER: Die Kompressionskennung (%i != 4 (LZJ)) stimmt nicht, es kann nicht dekomprimiert werden.";
// Logged when byte 2 differs from the block length modulo 256.
inline constexpr char kWrongSize[] =
    "FEHLER: Die Dateigrößen stimmen nicht überein, es kann nicht dekomprimiert werden.";

// Also logged for a null block, which the header check treats as holding no bytes.
inline constexpr char kBlockTooShort[] =
    "FEHLER: Der komprimierte Block ist zu kurz, es kann nicht dekomprimiert werden.";
inline constexpr char kBrokenTree[] = "FEHLER: Der Codebaum ist beschädigt, es kann nicht dekomprimiert werden.";
inline constexpr char kDataTruncated[] =
    "FEHLER: Die komprimierten Daten enden vorzeitig, es kann nicht dekomprimiert werden.";
inline constexpr char kReferenceBeforeStart[] =
    "FEHLER: Ein Rückverweis zeigt vor den Anfang der Daten, es kann nicht dekomprimiert werden.";
inline constexpr char kUnusableTable[] =
    "FEHLER: Die Häufigkeitstabelle ist unbrauchbar, es kann nicht dekomprimiert werden.";
inline constexpr char kBrokenArithData[] =
    "FEHLER: Die kodierten Daten sind beschädigt, es kann nicht dekomprimiert werden.";
// Logged by AllocateDecodedBlock when no block can be allocated.
inline constexpr char kOutOfMemory[] = "FEHLER: Nicht genügend Speicher für die Dekompression.";

}  // namespace vyfe::codec::msg
