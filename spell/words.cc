#include "spell/words.h"

namespace kwotomat {

const std::array<std::array<std::string_view, 4>, 9> DigitWords = {{
    {"sto ", "dziesięć ", "jeden ", "jedenaście "},
    {"dwieście ", "dwadzieścia ", "dwa ", "dwanaście "},
    {"trzysta ", "trzydzieści ", "trzy ", "trzynaście "},
    {"czterysta ", "czterdzieści ", "cztery ", "czternaście "},
    {"pięćset ", "pięćdziesiąt ", "pięć ", "piętnaście "},
    {"sześćset ", "sześćdziesiąt ", "sześć ", "szesnaście "},
    {"siedemset ", "siedemdziesiąt ", "siedem ", "siedemnaście "},
    {"osiemset ", "osiemdziesiąt ", "osiem ", "osiemnaście "},
    {"dziewięćset ", "dziewięćdziesiąt ", "dziewięć ", "dziewiętnaście "},
}};

const std::array<std::array<std::string_view, 3>, static_cast<std::size_t>(kScales)> ScaleWords = {{
    {"złoty ", "złote ", "złotych "},
    {"tysiąc ", "tysiące ", "tysięcy "},
    {"milion ", "miliony ", "milionów "},
    {"miliard ", "miliardy ", "miliardów "},
    {"bilion ", "biliony ", "bilionów "},
}};

const std::array<std::string_view, 3> GroszWords = {"grosz", "grosze", "groszy"};

}  // namespace kwotomat
