#pragma once
// The credits' text in markup: names in the medium font, roles under them in the small one, a
// line of one space between the blocks (an empty line would have no height to measure).
namespace Vornak::dov {

inline constexpr const char* kCreditsText =
    "[font='DadizIzero_MediumPlain']BRINDLECAST STUDIO\n \n"
    "[font='DadizIzero_MediumPlain']Maren Oldcastle\n[font='DadizIzero_SmallPlain']Game Director\n \n"
    "[font='DadizIzero_MediumPlain']Tobiah Fenwright\n[font='DadizIzero_SmallPlain']Lead Programmer\n \n"
    "[font='DadizIzero_MediumPlain']Iska Varlowe\n[font='DadizIzero_SmallPlain']Gameplay Programmer\n \n"
    "[font='DadizIzero_MediumPlain']Corvin Ashdale\n[font='DadizIzero_SmallPlain']Engine Programmer\n \n"
    "[font='DadizIzero_MediumPlain']Pella Quarrington\n[font='DadizIzero_SmallPlain']Interface Design\n \n"
    "[font='DadizIzero_MediumPlain']Dashiel Mornay\n[font='DadizIzero_SmallPlain']Character Art\n \n"
    "[font='DadizIzero_MediumPlain']Oona Threlkeld\n[font='DadizIzero_SmallPlain']Ballpark Art\n \n"
    "[font='DadizIzero_MediumPlain']Rufus Calloway\n[font='DadizIzero_SmallPlain']Animation\n \n"
    "[font='DadizIzero_MediumPlain']Selma Brightwater\n[font='DadizIzero_SmallPlain']Audio and Music\n \n"
    "[font='DadizIzero_MediumPlain']Jory Pendleton\n[font='DadizIzero_SmallPlain']Production\n \n"
    "[font='DadizIzero_MediumPlain']Wren Halloway\n[font='DadizIzero_SmallPlain']Quality Assurance\n \n"
    "[font='DadizIzero_MediumPlain']Everyone who played the early builds\n"
    "[font='DadizIzero_SmallPlain']Special Thanks\n";

} // namespace Vornak::dov
