// The nine preset sides of the line-up window: a button caption and eleven names in batting
// order. The players are invented.
#pragma once

#include <array>
#include <string_view>

namespace windows {

inline constexpr std::size_t kTeams = 9;
using Players = std::array<std::string_view, 11>;

struct Team {
    std::string_view caption;
    Players players;
};

inline constexpr std::array<Team, kTeams> kTeamsTable{{
    {"England",
     {"T.Ashbourne", "G.Fairweather", "H.Pemberley", "D.Whitlock", "S.Brackenbury", "O.Thistlewood",
      "N.Carrow", "P.Haddington", "W.Stoneleigh", "L.Ormsby", "F.Grimsdale"}},
    {"Australia",
     {"B.McArdle", "J.Tennant", "K.Wollaston", "C.Barrowclough", "R.Kilpatrick", "S.Dunmore",
      "A.Fitzwalter", "M.O'Loughran", "T.Birdwood", "G.Yarrowby", "D.Coombe"}},
    {"West Indies",
     {"R.St Hilaire", "K.Boatswain", "M.Lashington", "J.Harewood", "C.Brathwell", "D.Sealeybrook",
      "A.Grantley", "V.Moncrieffe", "L.Goodridge", "T.Carmody", "O.Blenman"}},
    {"South Africa",
     {"D.van Zeylen", "G.Mosterdijk", "R.Breytenbach", "K.Mabuzane", "S.du Plessen", "A.Oosthuyzen",
      "T.Ndlamvu", "J.Kriekemans", "P.le Vaillant", "M.Stellmacher", "L.Rautenbacher"}},
    {"India",
     {"P.Thakurdas", "V.Iyengar", "K.Deshmane", "R.Nagarkatti", "S.Bhardwaja", "M.Chaturvani",
      "A.Pillaiyar", "D.Rajagopal", "N.Sabnavis", "H.Karandikar", "J.Mahapatro"}},
    {"Pakistan",
     {"Tariq Mehboob", "Nadeem Qasmi", "Rehan Siddiq", "Faisal-ul-Karim", "Usman Ghaznavi",
      "Kamran Rashidi", "Zubair Khalil", "Asif Nooruddin", "Bilal Hamdani", "Yasir Taj",
      "Shoaib Darr"}},
    {"New Zealand",
     {"G.Ferrier", "H.Paewai", "J.Tulloch", "M.Kettleby", "D.Strathmore", "C.Te Awaroa",
      "L.Hollingsby", "P.Greenslade", "A.Macaskie", "T.Rewiti", "W.Fenwicke"}},
    {"Sri Lanka",
     {"N.de Kuruppuge", "A.Wickramage", "T.Gunasoma", "P.Seneviratna", "R.Jayakodige",
      "M.Pathirage", "L.Ranaweera", "K.Dissanathan", "S.Amunugama", "H.Wettasinghe",
      "C.Kotalawala"}},
    {"Zimbabwe",
     {"B.Mudzengi", "T.Chikowore", "S.Hlatshwayo", "C.Whitcombe", "D.Makonese", "G.Rusike",
      "P.Chaminuka", "K.Nyathela", "R.Dambudzo", "M.Tafirenyika", "E.Gwaradzimba"}},
}};

inline constexpr std::array<std::string_view, kTeams> kTeamCaptions = [] {
    std::array<std::string_view, kTeams> captions{};
    for (std::size_t i = 0; i < kTeams; ++i) {
        captions[i] = kTeamsTable[i].caption;
    }
    return captions;
}();

} // namespace windows
