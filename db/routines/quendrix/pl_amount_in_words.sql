-- after: 0002_users_and_roles
-- The amount of a check in words, as written on its amount line: whole dollars in words, the
-- cents as a fraction ("One Thousand and 00/100 Dollars"). Negative amounts are not written.
CREATE OR REPLACE FUNCTION quendrix.pl_amount_in_words(amount numeric)
 RETURNS text
 LANGUAGE plpgsql
 IMMUTABLE
AS $function$
DECLARE
    ones constant text[] := ARRAY['One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight', 'Nine', 'Ten',
                                  'Eleven', 'Twelve', 'Thirteen', 'Fourteen', 'Fifteen', 'Sixteen', 'Seventeen',
                                  'Eighteen', 'Nineteen'];
    tens constant text[] := ARRAY['', 'Twenty', 'Thirty', 'Forty', 'Fifty', 'Sixty', 'Seventy', 'Eighty', 'Ninety'];
    scales constant text[] := ARRAY['', ' Thousand', ' Million', ' Billion'];
    cents integer;
    whole bigint;
    chunk integer;
    scale integer := 1;
    part text;
    words text := '';
BEGIN
    IF amount IS NULL OR amount < 0 OR amount >= 1000000000000 THEN
        RETURN NULL;
    END IF;
    whole := trunc(round(amount, 2));
    cents := (round(amount, 2) - whole) * 100;
    WHILE whole > 0 LOOP
        chunk := whole % 1000;
        IF chunk > 0 THEN
            part := '';
            IF chunk >= 100 THEN
                part := ones[chunk / 100] || ' Hundred';
            END IF;
            IF chunk % 100 >= 20 THEN
                part := ltrim(part || ' ' || tens[(chunk % 100) / 10]);
                IF chunk % 10 > 0 THEN
                    part := part || '-' || ones[chunk % 10];
                END IF;
            ELSIF chunk % 100 > 0 THEN
                part := ltrim(part || ' ' || ones[chunk % 100]);
            END IF;
            words := ltrim(part || scales[scale] || ' ' || words);
        END IF;
        whole := whole / 1000;
        scale := scale + 1;
    END LOOP;
    IF words = '' THEN
        words := 'Zero';
    END IF;
    RETURN rtrim(words) || ' and ' || lpad(cents::text, 2, '0') || '/100 Dollars';
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_amount_in_words(amount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_amount_in_words(amount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_amount_in_words(amount numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_amount_in_words(amount numeric) TO zelto_user;
