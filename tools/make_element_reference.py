#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the reference table that the delivered element file is checked against, from two data
# sets Debian ships: the Blue Obelisk Data Repository (package bodr) for atomic masses, first
# ionisation energies and Pauling electronegativities, and libelemental (package
# libelemental-dev) for melting points, boiling points and densities. Run once by hand when a
# data set is updated:
#
#   tools/make_element_reference.py > tests/elements/reference_elements.tsv
#
# Every value is copied as its source spells it, so the table keeps the source's precision.
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

BODR = "/usr/share/bodr/elements.xml"
CML = "{http://www.xml-cml.org/schema}"

# Prints, per element, symbol, melting point (K), boiling point (K) and density with its unit (of
# the solid, else of the gas at 0 °C, else of the liquid);
# a value the library flags as estimated or approximate gets a leading "~".
LIBELEMENTAL_DUMP = r"""
#include <libelemental/table.hh>
#include <cstdio>
#include <string>
using namespace Elemental;
static std::string Text(const Float& value, const char* unit = "")
{
    if (!value.has_value()) return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%.10g%s", value.qualifier == Q_EST || value.qualifier == Q_CA ? "~" : "",
                  value.value, unit);
    return buffer;
}
int main()
{
    for (int z = 1; z <= 103; ++z) {
        const Element& e = get_element(z);
        std::string density = Text(e.get_property(P_DENSITY_SOLID), " g/cm3");
        if (density.empty()) density = Text(e.get_property(P_DENSITY_GAS), " g/l");
        if (density.empty()) density = Text(e.get_property(P_DENSITY_LIQUID), " g/cm3");
        std::printf("%s\t%s\t%s\t%s\n", e.symbol.c_str(), Text(e.get_property(P_MELTING_POINT)).c_str(),
                    Text(e.get_property(P_BOILING_POINT)).c_str(), density.c_str());
    }
}
"""


def bodr_values():
    values = {}
    for atom in ET.parse(BODR).getroot().iter(CML + "atom"):
        fields = {}
        for child in atom:
            name = child.attrib.get("dictRef", "")[3:]
            fields[name] = child.text if child.text else child.attrib.get("value")
        number = int(fields.get("atomicNumber") or 0)
        if 1 <= number <= 103:
            # bodr writes 0 for an ionisation energy it lacks (astatine).
            ionisation = fields.get("ionization")
            if ionisation is not None and float(ionisation) == 0:
                ionisation = None
            values[number] = (fields["symbol"], fields.get("mass") or "", ionisation or "",
                              fields.get("electronegativityPauling") or "")
    return values


def libelemental_values():
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "dump.cpp")
        program = os.path.join(folder, "dump")
        with open(source, "w") as out:
            out.write(LIBELEMENTAL_DUMP)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libelemental"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run(["g++", "-std=c++17", source, "-o", program] + flags, check=True)
        lines = subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines()
    return [line.split("\t") for line in lines]


def main():
    bodr = bodr_values()
    elemental = libelemental_values()
    out = sys.stdout
    out.write("# Reference values for the delivered element file, written by tools/make_element_reference.py.\n")
    out.write("# AtomicMass, IonisationEnergy (eV), Electronegativity (Pauling): bodr 10, elements.xml.\n")
    out.write("# MeltingPoint, BoilingPoint (K), Density: libelemental 2.0.2; \"~\" marks a value the library\n")
    out.write("# calls estimated or approximate. An empty field: the data set has no value.\n")
    out.write("Symbol\tAtomicMass\tMeltingPoint\tBoilingPoint\tDensity\tIonisationEnergy\tElectronegativity\n")
    for number in range(1, 104):
        symbol, mass, ionisation, electronegativity = bodr[number]
        elemental_symbol, melting, boiling, density = elemental[number - 1]
        if elemental_symbol != symbol:
            sys.exit(f"element {number}: bodr has {symbol}, libelemental {elemental_symbol}")
        out.write("\t".join([symbol, mass, melting, boiling, density, ionisation, electronegativity]) + "\n")


if __name__ == "__main__":
    main()
