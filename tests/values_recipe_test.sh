#!/usr/bin/env bash
# The README's recipe for a file of values, run as written on the built
# program: every line of the file gets its own answer, in order, whatever
# the title's length, with a byte-order mark, CR LF, blank and invalid lines,
# a q line and a last line without a line feed in the file; the answer a
# number where it is one. Then its blocks that take one column of a table
# (commas, semicolons, tabs; quoted cells) and turn decimal commas around.
#   tests/values_recipe_test.sh <README> <program>
# Each answer is judged against the program run on that line alone.
set -euo pipefail
readme=$1 program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
recipe=$(bash "$(dirname "$0")/readme_block.sh" "$readme" values)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/ad-inverse"
export PATH="$work/bin:$PATH"
cd "$work"

# The lines as the user's file holds them, and as the first column must show
# them: the mark and the CRs gone, the q lines marked.
bom=$'\xef\xbb\xbf'
file_lines=("${bom}300000"$'\r' $'273740\r' '' '12abc' '600000' 'q' ' Q ' '-inf' '２７３７４０' '1e999' '250000')
shown_lines=('300000' '273740' '' '12abc' '600000' '#q' '# Q ' '-inf' '２７３７４０' '1e999' '250000')
printf '%s\n' "${file_lines[@]:0:${#file_lines[@]}-1}" >values.txt
printf '%s' "${file_lines[-1]}" >>values.txt  # the last line without a line feed

bash -euo pipefail -c "$recipe"

# The program's answer to one line alone: what follows the first prompt,
# an x without its "x = ".
answer_alone() {
  printf '%s\n' "$1" | ad-inverse | sed -n 's/^AD >   //p' | head -n 1 | sed 's/^x = //'
}
rows=$(wc -l <answers.tsv)
[ "$rows" = "${#shown_lines[@]}" ] || { echo "answers.tsv has $rows rows, not ${#shown_lines[@]}"; cat answers.tsv; exit 1; }
failed=0
for index in "${!shown_lines[@]}"; do
  row=$(sed -n "$((index + 1))p" answers.tsv)
  value=${shown_lines[$index]}
  expected="$value"$'\t'"$(answer_alone "$value")"
  if [ "$row" != "$expected" ]; then
    echo "row $((index + 1)): $(printf '%q' "$row"), not $(printf '%q' "$expected")"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
# Every kind of answer was met: x, invalid, no solution.
grep -q $'\t11.464527$' answers.tsv && grep -q $'\t无效输入，请输入数字$' answers.tsv &&
  grep -q $'\t无解，该 AD 值超出曲线范围$' answers.tsv || { echo "an answer is missing"; cat answers.tsv; exit 1; }
echo "the recipe paired all ${#shown_lines[@]} lines with their answers (mark, CR LF, blank, invalid, q, no last line feed)"

# One column of a table: the second, whatever the separator, quoted cells
# holding it or quotes, a mark at the start, a short row.
column_block=$(bash "$(dirname "$0")/readme_block.sh" "$readme" column)
for separator in ',' ';' $'\t'; do
  expected=$'AD\n300000\n273'"$separator"$'740\n250000\n\n'
  printf '\xef\xbb\xbf名称%sAD%s备注\r\n"a%s b"%s300000%s"x ""y"""\r\nc%s"273%s740"%sz\r\nd%s250000\r\ne\r\n' \
    "$separator" "$separator" "$separator" "$separator" "$separator" "$separator" "$separator" "$separator" \
    "$separator" >table.csv
  block=${column_block/separator=\',\'/separator=\'$separator\'}
  [ "$block" != "$column_block" ] || [ "$separator" = , ] || { echo "the column block sets no separator=','"; exit 1; }
  rm -f values.txt
  bash -euo pipefail -c "$block"
  [ "$(cat values.txt; echo .)" = "$expected." ] ||
    { echo "column of $(printf '%q' "$separator")-separated table: $(printf '%q' "$(cat values.txt)")"; exit 1; }
done
echo "the column block took the second column of comma-, semicolon- and tab-separated tables"

# Decimal commas: grouping points gone, the comma a point; 300.000 is three
# hundred thousand there, never 300.
printf '300.000\n1.234,5\n273.740\n12\n' >values.txt
bash -euo pipefail -c "$(bash "$(dirname "$0")/readme_block.sh" "$readme" decimal-comma)"
[ "$(cat values.txt)" = $'300000\n1234.5\n273740\n12' ] || { echo "decimal commas: $(cat values.txt)"; exit 1; }
echo "the decimal-comma block turned 300.000 into 300000 and 1.234,5 into 1234.5"

# Answers with a decimal comma: each x's point a comma, nothing else.
printf '300000\t11.464527\n-1e3\t-12.500000\n1.5\tinf\n12abc\t无效输入，请输入数字\n' >answers.tsv
bash -euo pipefail -c "$(bash "$(dirname "$0")/readme_block.sh" "$readme" comma-answers)"
[ "$(cat answers.comma.tsv)" = $'300000\t11,464527\n-1e3\t-12,500000\n1.5\tinf\n12abc\t无效输入，请输入数字' ] ||
  { echo "comma answers: $(cat answers.comma.tsv)"; exit 1; }
echo "the comma-answers block turned each x's point into a comma, and nothing else"
