// The windows' own texts, in Polish, for every window toolkit alike. A "&" marks the
// letter that Alt selects.
#pragma once

#include <string_view>

namespace kwotomat::texts {

inline constexpr std::string_view kHeader = "Zamiana cyfr na słowa.";
inline constexpr std::string_view kAmountLabel = "Kwota:";
inline constexpr std::string_view kResultLabel = "Słownie";
inline constexpr std::string_view kOptionsCaption = "Opcje";
inline constexpr std::string_view kClipboardCaption =
    "&Uaktywniaj program Kwotomat w momencie kopiowania do schowka";
inline constexpr std::string_view kMinimizeCaption =
    "&Minimalizuj program Kwotomat do paska przy starcie";
inline constexpr std::string_view kBeepCaption = "&Sygnał przy skopiowaniu do schowka";
inline constexpr std::string_view kOkCaption = "&OK";
inline constexpr std::string_view kAboutCaption = "&Autor";
inline constexpr std::string_view kExitCaption = "&Wyjście";
inline constexpr std::string_view kAboutTitle = "Autor";
inline constexpr std::string_view kMessageTitle = "Kwotomat";
// Followed by the folder, on a line of its own.
inline constexpr std::string_view kCannotEnterSettingsFolder =
    "Nie można otworzyć katalogu ustawień";

// Names for screen readers where no caption gives one.
inline constexpr std::string_view kWordsGroupName = "Kwota i słownie";
// The visible label's word without its colon, which is only punctuation on screen.
inline constexpr std::string_view kAmountName = "Kwota";
inline constexpr std::string_view kResultName = "Słownie";
inline constexpr std::string_view kOkDescription = "Zapisuje kwotę słownie i kopiuje do schowka";
inline constexpr std::string_view kAboutPictureName = "Kwotomat: zamiana cyfr na słowa";
// What the about window's picture shows besides its name: the version and the author.
inline constexpr std::string_view kAboutPictureVersion = "Wersja ";
inline constexpr std::string_view kAuthor = "Autor: Zespół Kwotomatu";

inline constexpr std::string_view kFocusOnlyNotice =
    "Na tym pulpicie program Kwotomat widzi zmiany w schowku tylko wtedy, gdy jego okno "
    "jest aktywne.\n\nKwota skopiowana w innym programie zostanie zamieniona na słowa, "
    "gdy przejdziesz do okna programu Kwotomat.";
inline constexpr std::string_view kCannotReadSettings = "Nie można odczytać ustawień z pliku";
inline constexpr std::string_view kCannotSaveSettings = "Nie można zapisać ustawień w pliku";
inline constexpr std::string_view kOtherUsersSettingsIgnored =
    "Pominięto plik ustawień innego użytkownika";
// Followed by the owner's user name in quotes, or by kOwnerUserId and the id.
inline constexpr std::string_view kOwnedByUser = "Plik należy do użytkownika";
inline constexpr std::string_view kOwnerUserId = "o identyfikatorze";
inline constexpr std::string_view kSettingsDamaged = "Plik ustawień jest uszkodzony";
inline constexpr std::string_view kSettingsDamagedReason =
    "Zawiera znaki, których program Kwotomat w nim nie zapisuje";
inline constexpr std::string_view kSettingsDamagedKept =
    "Przywrócono opcje, które dało się odczytać. Plik zostanie zapisany od nowa przy "
    "pierwszej zmianie opcji.";
// What a start says before it runs without the one-instance guard: the guard's name is held
// but no window of the program came, the name is held by something else, or the guard
// cannot be made (followed by kSystemErrorCode and the code in brackets, then a colon).
// Each is followed by the guard's name in quotes on a line of its own, then by
// kUnguardedStartAdvice.
inline constexpr std::string_view kGuardWithoutWindow =
    "Program Kwotomat wygląda na uruchomiony, ale jego okno nie pojawiło się na czas. "
    "Blokadę jednego egzemplarza trzyma program Kwotomat, który nie odpowiada, albo inny "
    "program:";
inline constexpr std::string_view kGuardTaken =
    "Nie można założyć blokady jednego egzemplarza, bo jej nazwę zajmuje inny program, więc "
    "program Kwotomat nie sprawdza, czy już działa:";
inline constexpr std::string_view kGuardFailed =
    "Nie można założyć blokady jednego egzemplarza, więc program Kwotomat nie sprawdza, czy "
    "już działa";
inline constexpr std::string_view kSystemErrorCode = "błąd systemu";
inline constexpr std::string_view kUnguardedStartAdvice =
    "Jeśli program Kwotomat nie odpowiada, zakończ proces kwotomat.exe w Menedżerze zadań. "
    "Ten program uruchamia się mimo to.";
// In place of the system's reason when the folder the settings file is in, the working
// folder at the start, is gone; followed by what the user can do. In short lines: a Qt
// message box narrows itself to half the screen as it shows, after it was placed.
inline constexpr std::string_view kStartFolderGone =
    "Katalog, w którym uruchomiono program,\njuż nie istnieje";
#ifdef _WIN32
inline constexpr std::string_view kKeepOptionsElsewhere =
    "Aby zachować opcje, uruchom program\n"
    "w istniejącym katalogu albo z opcją\n"
    "--user-config, która przechowuje je\n"
    "w katalogu ustawień użytkownika:\n"
    "%LOCALAPPDATA%\\kwotomat.";
#else
inline constexpr std::string_view kKeepOptionsElsewhere =
    "Aby zachować opcje, uruchom program\n"
    "w istniejącym katalogu albo z opcją\n"
    "--user-config, która przechowuje je\n"
    "w katalogu ustawień użytkownika:\n"
    "$XDG_CONFIG_HOME/kwotomat\n"
    "(domyślnie ~/.config/kwotomat).";
#endif
inline constexpr std::string_view kCannotChangeAutostart =
    "Nie można zmienić uruchamiania programu po zalogowaniu";

// The tray icon's tip and menu.
inline constexpr std::string_view kTrayTip = "Kwotomat";
// The tray icon's menu.
inline constexpr std::string_view kTrayShow = "Pokaż okno";
// Stands for the same setting as the clipboard check box, so the two wordings must keep agreeing
// in meaning.
inline constexpr std::string_view kTrayWatch = "Obserwuj schowek";
inline constexpr std::string_view kTrayStartAtLogin = "Uruchamiaj po zalogowaniu";
inline constexpr std::string_view kTrayExit = "Zakończ";
// A complete sentence, unlike the error headlines, so it can follow one as the consequence.
inline constexpr std::string_view kOptionsStayOff = "Opcje pozostają wyłączone.";

}  // namespace kwotomat::texts
