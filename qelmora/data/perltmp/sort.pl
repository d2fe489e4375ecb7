# Prints the lines of the text sorted, letter case aside; empty lines are left out.
open(my $in, '<', '%target%') or die "%target%: $!\n";
my @lines = grep { length } map { s/\r?\n\z//r } <$in>;
close($in);
print "$_\n" for sort { lc($a) cmp lc($b) or $a cmp $b } @lines;
