// SPDX-License-Identifier: GPL-2.0-or-later
// Electrons per principal quantum number in the ground state of every element, for the Bohr model.
#pragma once

#include <array>
#include <cstdint>

/// The number of shells the model can draw (principal quantum numbers 1 to 7).
constexpr int ElectronShells = 7;

using ShellElectrons = std::array<std::uint8_t, ElectronShells>;

/// Entry z - 1 holds the electrons of shells 1..7 of the neutral atom of atomic number z in its
/// ground state, counted from the ground-state configurations in NIST's table "Ground Levels and
/// Ionization Energies for the Neutral Atoms" (W. C. Martin, A. Musgrove, S. Kotochigova and
/// J. E. Sansonetti, NIST Physical Measurement Laboratory): every subshell nl^k adds k to shell
/// n. The configuration of each element stands beside its row.
constexpr std::array<ShellElectrons, 103> GroundStateShells = {{
    {1},                            //   1 H   1s
    {2},                            //   2 He  1s2
    {2, 1},                         //   3 Li  [He]2s
    {2, 2},                         //   4 Be  [He]2s2
    {2, 3},                         //   5 B   [He]2s2 2p
    {2, 4},                         //   6 C   [He]2s2 2p2
    {2, 5},                         //   7 N   [He]2s2 2p3
    {2, 6},                         //   8 O   [He]2s2 2p4
    {2, 7},                         //   9 F   [He]2s2 2p5
    {2, 8},                         //  10 Ne  [He]2s2 2p6
    {2, 8, 1},                      //  11 Na  [Ne]3s
    {2, 8, 2},                      //  12 Mg  [Ne]3s2
    {2, 8, 3},                      //  13 Al  [Ne]3s2 3p
    {2, 8, 4},                      //  14 Si  [Ne]3s2 3p2
    {2, 8, 5},                      //  15 P   [Ne]3s2 3p3
    {2, 8, 6},                      //  16 S   [Ne]3s2 3p4
    {2, 8, 7},                      //  17 Cl  [Ne]3s2 3p5
    {2, 8, 8},                      //  18 Ar  [Ne]3s2 3p6
    {2, 8, 8, 1},                   //  19 K   [Ar]4s
    {2, 8, 8, 2},                   //  20 Ca  [Ar]4s2
    {2, 8, 9, 2},                   //  21 Sc  [Ar]3d 4s2
    {2, 8, 10, 2},                  //  22 Ti  [Ar]3d2 4s2
    {2, 8, 11, 2},                  //  23 V   [Ar]3d3 4s2
    {2, 8, 13, 1},                  //  24 Cr  [Ar]3d5 4s
    {2, 8, 13, 2},                  //  25 Mn  [Ar]3d5 4s2
    {2, 8, 14, 2},                  //  26 Fe  [Ar]3d6 4s2
    {2, 8, 15, 2},                  //  27 Co  [Ar]3d7 4s2
    {2, 8, 16, 2},                  //  28 Ni  [Ar]3d8 4s2
    {2, 8, 18, 1},                  //  29 Cu  [Ar]3d10 4s
    {2, 8, 18, 2},                  //  30 Zn  [Ar]3d10 4s2
    {2, 8, 18, 3},                  //  31 Ga  [Ar]3d10 4s2 4p
    {2, 8, 18, 4},                  //  32 Ge  [Ar]3d10 4s2 4p2
    {2, 8, 18, 5},                  //  33 As  [Ar]3d10 4s2 4p3
    {2, 8, 18, 6},                  //  34 Se  [Ar]3d10 4s2 4p4
    {2, 8, 18, 7},                  //  35 Br  [Ar]3d10 4s2 4p5
    {2, 8, 18, 8},                  //  36 Kr  [Ar]3d10 4s2 4p6
    {2, 8, 18, 8, 1},               //  37 Rb  [Kr]5s
    {2, 8, 18, 8, 2},               //  38 Sr  [Kr]5s2
    {2, 8, 18, 9, 2},               //  39 Y   [Kr]4d 5s2
    {2, 8, 18, 10, 2},              //  40 Zr  [Kr]4d2 5s2
    {2, 8, 18, 12, 1},              //  41 Nb  [Kr]4d4 5s
    {2, 8, 18, 13, 1},              //  42 Mo  [Kr]4d5 5s
    {2, 8, 18, 13, 2},              //  43 Tc  [Kr]4d5 5s2
    {2, 8, 18, 15, 1},              //  44 Ru  [Kr]4d7 5s
    {2, 8, 18, 16, 1},              //  45 Rh  [Kr]4d8 5s
    {2, 8, 18, 18},                 //  46 Pd  [Kr]4d10
    {2, 8, 18, 18, 1},              //  47 Ag  [Kr]4d10 5s
    {2, 8, 18, 18, 2},              //  48 Cd  [Kr]4d10 5s2
    {2, 8, 18, 18, 3},              //  49 In  [Kr]4d10 5s2 5p
    {2, 8, 18, 18, 4},              //  50 Sn  [Kr]4d10 5s2 5p2
    {2, 8, 18, 18, 5},              //  51 Sb  [Kr]4d10 5s2 5p3
    {2, 8, 18, 18, 6},              //  52 Te  [Kr]4d10 5s2 5p4
    {2, 8, 18, 18, 7},              //  53 I   [Kr]4d10 5s2 5p5
    {2, 8, 18, 18, 8},              //  54 Xe  [Kr]4d10 5s2 5p6
    {2, 8, 18, 18, 8, 1},           //  55 Cs  [Xe]6s
    {2, 8, 18, 18, 8, 2},           //  56 Ba  [Xe]6s2
    {2, 8, 18, 18, 9, 2},           //  57 La  [Xe]5d 6s2
    {2, 8, 18, 19, 9, 2},           //  58 Ce  [Xe]4f 5d 6s2
    {2, 8, 18, 21, 8, 2},           //  59 Pr  [Xe]4f3 6s2
    {2, 8, 18, 22, 8, 2},           //  60 Nd  [Xe]4f4 6s2
    {2, 8, 18, 23, 8, 2},           //  61 Pm  [Xe]4f5 6s2
    {2, 8, 18, 24, 8, 2},           //  62 Sm  [Xe]4f6 6s2
    {2, 8, 18, 25, 8, 2},           //  63 Eu  [Xe]4f7 6s2
    {2, 8, 18, 25, 9, 2},           //  64 Gd  [Xe]4f7 5d 6s2
    {2, 8, 18, 27, 8, 2},           //  65 Tb  [Xe]4f9 6s2
    {2, 8, 18, 28, 8, 2},           //  66 Dy  [Xe]4f10 6s2
    {2, 8, 18, 29, 8, 2},           //  67 Ho  [Xe]4f11 6s2
    {2, 8, 18, 30, 8, 2},           //  68 Er  [Xe]4f12 6s2
    {2, 8, 18, 31, 8, 2},           //  69 Tm  [Xe]4f13 6s2
    {2, 8, 18, 32, 8, 2},           //  70 Yb  [Xe]4f14 6s2
    {2, 8, 18, 32, 9, 2},           //  71 Lu  [Xe]4f14 5d 6s2
    {2, 8, 18, 32, 10, 2},          //  72 Hf  [Xe]4f14 5d2 6s2
    {2, 8, 18, 32, 11, 2},          //  73 Ta  [Xe]4f14 5d3 6s2
    {2, 8, 18, 32, 12, 2},          //  74 W   [Xe]4f14 5d4 6s2
    {2, 8, 18, 32, 13, 2},          //  75 Re  [Xe]4f14 5d5 6s2
    {2, 8, 18, 32, 14, 2},          //  76 Os  [Xe]4f14 5d6 6s2
    {2, 8, 18, 32, 15, 2},          //  77 Ir  [Xe]4f14 5d7 6s2
    {2, 8, 18, 32, 17, 1},          //  78 Pt  [Xe]4f14 5d9 6s
    {2, 8, 18, 32, 18, 1},          //  79 Au  [Xe]4f14 5d10 6s
    {2, 8, 18, 32, 18, 2},          //  80 Hg  [Xe]4f14 5d10 6s2
    {2, 8, 18, 32, 18, 3},          //  81 Tl  [Hg]6p
    {2, 8, 18, 32, 18, 4},          //  82 Pb  [Hg]6p2
    {2, 8, 18, 32, 18, 5},          //  83 Bi  [Hg]6p3
    {2, 8, 18, 32, 18, 6},          //  84 Po  [Hg]6p4
    {2, 8, 18, 32, 18, 7},          //  85 At  [Hg]6p5
    {2, 8, 18, 32, 18, 8},          //  86 Rn  [Hg]6p6
    {2, 8, 18, 32, 18, 8, 1},       //  87 Fr  [Rn]7s
    {2, 8, 18, 32, 18, 8, 2},       //  88 Ra  [Rn]7s2
    {2, 8, 18, 32, 18, 9, 2},       //  89 Ac  [Rn]6d 7s2
    {2, 8, 18, 32, 18, 10, 2},      //  90 Th  [Rn]6d2 7s2
    {2, 8, 18, 32, 20, 9, 2},       //  91 Pa  [Rn]5f2 6d 7s2
    {2, 8, 18, 32, 21, 9, 2},       //  92 U   [Rn]5f3 6d 7s2
    {2, 8, 18, 32, 22, 9, 2},       //  93 Np  [Rn]5f4 6d 7s2
    {2, 8, 18, 32, 24, 8, 2},       //  94 Pu  [Rn]5f6 7s2
    {2, 8, 18, 32, 25, 8, 2},       //  95 Am  [Rn]5f7 7s2
    {2, 8, 18, 32, 25, 9, 2},       //  96 Cm  [Rn]5f7 6d 7s2
    {2, 8, 18, 32, 27, 8, 2},       //  97 Bk  [Rn]5f9 7s2
    {2, 8, 18, 32, 28, 8, 2},       //  98 Cf  [Rn]5f10 7s2
    {2, 8, 18, 32, 29, 8, 2},       //  99 Es  [Rn]5f11 7s2
    {2, 8, 18, 32, 30, 8, 2},       // 100 Fm  [Rn]5f12 7s2
    {2, 8, 18, 32, 31, 8, 2},       // 101 Md  [Rn]5f13 7s2
    {2, 8, 18, 32, 32, 8, 2},       // 102 No  [Rn]5f14 7s2
    {2, 8, 18, 32, 32, 8, 3},       // 103 Lr  [Rn]5f14 7s2 7p
}};

/// Every entry holds exactly z electrons, no shell more than 2n^2, and no empty shell below an
/// occupied one.
constexpr bool ShellsAgree()
{
    for (int z = 1; z <= static_cast<int>(GroundStateShells.size()); ++z) {
        const ShellElectrons& shells = GroundStateShells[static_cast<std::size_t>(z - 1)];
        int total = 0;
        bool emptySeen = false;
        for (int n = 1; n <= ElectronShells; ++n) {
            const int count = shells[static_cast<std::size_t>(n - 1)];
            if (count > 2 * n * n || (emptySeen && count != 0)) {
                return false;
            }
            emptySeen = emptySeen || count == 0;
            total += count;
        }
        if (total != z) {
            return false;
        }
    }
    return true;
}
static_assert(ShellsAgree());
