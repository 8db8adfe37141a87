#!/usr/bin/perl
# SPDX-License-Identifier: GPL-2.0-or-later
# Reference for the molar mass figure: Perl's Chemistry::Formula (Debian
# libchemistry-formula-perl) counting the elements of each formula, the masses summed from the
# atomic masses of data/elements.tsv, in-process, for at least the given seconds. Prints formulas/s.
use strict;
use warnings;
use Chemistry::Formula qw(parse_formula);
use Time::HiRes qw(time);

my ($list, $elements, $seconds) = @ARGV;
$seconds //= 2.0;
my %mass;
open(my $table, '<:encoding(UTF-8)', $elements) or die "$elements: $!";
<$table>;
while (my $line = <$table>) {
    my @fields = split /\t/, $line;
    (my $value = $fields[3]) =~ tr/,/./;
    $mass{$fields[1]} = $value;
}
open(my $in, '<', $list) or die "$list: $!";
my @formulas = grep { length } map { s/\s+$//r } <$in>;
my ($done, $total) = (0, 0);
my $start = time;
while (time - $start < $seconds) {
    for my $formula (@formulas) {
        my %count;
        parse_formula($formula, \%count) or die "$formula: $count{error}";
        for my $symbol (keys %count) {
            $total += $count{$symbol} * $mass{$symbol};
        }
    }
    $done += @formulas;
}
printf "%.1f\n", $done / (time - $start);
