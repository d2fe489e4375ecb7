# MSX-BASIC: checks the line numbers of a numbered program. Reports a line number
# that is not larger than the one before it, and every GOTO, GOSUB, THEN, ELSE,
# RESTORE, RESUME, RETURN or RUN that names a line the program does not have.
my (%present, @jumps, $previous);
open(my $in, '<', '%target%') or die "%target%: $!\n";
while (my $line = <$in>) {
    $line =~ s/\r?\n\z//;
    next unless $line =~ s/^\s*(\d+)//;
    my $number = $1;
    print "line $number: follows line $previous\n" if defined $previous && $number <= $previous;
    $previous = $number;
    $present{$number} = 1;
    # Double-byte characters, strings and comments hold no jumps.
    $line =~ s/[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]/ /g;
    $line =~ s/"[^"]*("|$)/""/g;
    $line =~ s/(?:'|\bREM\b).*//i;
    while ($line =~ /(?:GO\s*TO|GO\s*SUB|THEN|ELSE|RESTORE|RESUME|RETURN|RUN)\s*(\d+(?:\s*,\s*\d+)*)/gi) {
        push @jumps, [$number, $_] for split /\s*,\s*/, $1;
    }
}
close($in);
my $missing = 0;
for (@jumps) {
    my ($from, $to) = @$_;
    next if $present{$to};
    print "line $from: jumps to line $to, which is missing\n";
    $missing++;
}
print scalar(keys %present), " lines, ", scalar(@jumps), " jumps, $missing missing\n";
