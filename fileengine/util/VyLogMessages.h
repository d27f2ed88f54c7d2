/*
 * Holds log book texts used by more than one function, each as an inline constexpr char array, so
 * every translation unit refers to the same single object. Most of them end with a run of tabs and
 * a tag naming the function that writes them. Some hold printf-style placeholders that VYFE_FAIL
 * and VyFE_WriteLogEntry fill from the arguments that follow, so a caller must pass matching
 * arguments in the same order.
 */
#pragma once
// Log book texts written from more than one place. The decoders keep theirs
// in codec/common/CodecMessages.h.

namespace vyfe::msg {

// Files (VyFile).
inline constexpr char kNullFileName[] = "FEHLER: Der Pointer pcFileName zeigt auf Null.\t\t\tVyFile.OpenFile";
// The one text here without a function tag; its single %s takes the file name.
inline constexpr char kOpeningFile[] = "INFO: Die Datei '%s' wird geöffnet.";
inline constexpr char kOpeningFromArchive[] =
    "INFO: Die Datei '%s' wird aus einem Archiv gelesen.\t\t\tVyFile.OpenFile";
inline constexpr char kNotOpenableRaw[] =
    "FEHLER: Die Datei %s kann nicht als 'rohe' Datei geöffnet werden.\t\t\tVyFile.OpenFile";
// Three %d values; the caller passes three ints in the order the text shows them.
inline constexpr char kBadCursor[] = "FEHLER: Der Dateicursor hat einen ungültigen Wert (%d/%d-%d).\t\t\tVyFile.Seek";
inline constexpr char kBadWriteSize[] = "FEHLER: Die angegebene Größe '%i' ist ungültig.\t\t\tVyFile.Write";

// A write that did not reach the disk, by the function that noticed it.
inline constexpr char kWriteFailed[] = "FEHLER: Fehler beim Schreiben in die Datei.\t\t\tVyFile.Write";
// The same text as kWriteFailed with a different tag, so the log tells which function noticed the
// failed write.
inline constexpr char kWriteFailedAtClose[] = "FEHLER: Fehler beim Schreiben in die Datei.\t\t\tVyFile.CloseFile";
inline constexpr char kWriteFailedInRewrite[] =
    "FEHLER: Fehler beim Schreiben in die Datei.\t\t\tVyArchive.RewriteArchive";

// Creating and opening archives.
inline constexpr char kArchiveNotCreated[] =
    "FEHLER: Die Archivdatei kann nicht erstellt werden.\t\t\tVyFile.VyCreateVYA";
inline constexpr char kArchiveNameTooLong[] = "FEHLER: Der Archivname '%s' ist zu lang.\t\t\tVyArchive.Open";
inline constexpr char kArchiveFileNotCreated[] =
    "FEHLER: Die Datei '%s' kann nicht erstellt werden.\t\t\tVyArchive.Open";
inline constexpr char kNoArchiveFile[] = "FEHLER: Die Datei ist keine gültige Archivdatei.\t\t\tVyArchive.Open";
inline constexpr char kArchiveUnknownError[] =
    "FEHLER: Archiv konnte nicht geöffnet werden (Unbekannter Fehler).\t\t\tVyArchive.Open";
// Two %s: the archive name first, then the reason.
inline constexpr char kArchiveDamaged[] = "FEHLER: Das Archiv '%s' ist beschädigt (%s).\t\t\tVyArchive.Open";
inline constexpr char kHeaderNotRead[] = "FEHLER: Fehler beim Lesen des Headers.\t\t\tVyArchive.Open";
inline constexpr char kNamesNotRead[] = "FEHLER: Fehler beim Lesen der Dateinamen.\t\t\tVyArchive.Open";
inline constexpr char kArchiveNotOpened[] =
    "FEHLER: Fehler beim Öffnen des Archives '%s'.\t\t\tVyArchiveManager.OpenArchive";

// Storing objects.
inline constexpr char kNullObjectName[] = "FEHLER: Der Pointer 'pcObjectName' zeigt auf Null.\t\t\tVyArchive.WriteFile";
inline constexpr char kWriteToClosedArchive[] = "FEHLER: Das Archiv wurde nicht geöffnet.\t\t\tVyArchive.WriteFile";
inline constexpr char kWritingObject[] =
    "INFO: Die Datei '%s' [%u] wird in das Archiv '%s' geschrieben.\t\t\tVyArchive.WriteFile";

}  // namespace vyfe::msg
